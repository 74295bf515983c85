#include "ui/views/sectionlistmodel.h"

#include "ui/uitext.h"

namespace mirel {

SectionListModel::SectionListModel(QObject* parent) : QAbstractListModel(parent) {}

void SectionListModel::reset(const SectionNames* names) {
    beginResetModel();
    names_ = names;
    rows_ = names ? static_cast<int>(names->size()) : 0;
    texts_.clear();
    fonts_.clear();
    endResetModel();
}

int SectionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant SectionListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= rows_) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            if (const auto t = texts_.constFind(row); t != texts_.cend()) return *t;
            // The document may have lost sections before the list is filled anew.
            const auto at = static_cast<std::size_t>(row);
            if (!names_ || at >= names_->size()) return QString();
            return fieldToQ((*names_)[at]);
        }
        case Qt::FontRole:
            return fonts_.value(row);
        default:
            return {};
    }
}

bool SectionListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= rows_) return false;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        texts_.insert(row, value.toString());
    } else if (role == Qt::FontRole) {
        if (value.isValid())
            fonts_.insert(row, value);
        else
            fonts_.remove(row);
    } else {
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags SectionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QVariant SectionListModel::headerData(int, Qt::Orientation, int) const { return {}; }

}  // namespace mirel
