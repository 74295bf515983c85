#include "ui/search/searchresults.h"

#include <climits>

#include "catalogue/linkline.h"
#include "ui/uitext.h"

namespace mirel {

SearchResultModel::SearchResultModel(QObject* parent)
    : QAbstractTableModel(parent), headers_{QStringLiteral("Section"), QStringLiteral("Address"),
                                            QStringLiteral("Title"),
                                            QStringLiteral("Description")} {}

void SearchResultModel::show(std::shared_ptr<const SearchResult> result) {
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

void SearchResultModel::clear() { show(nullptr); }

LinkHit SearchResultModel::hit(int row) const {
    return result_->matches[static_cast<std::size_t>(row)];
}

void SearchResultModel::setHeaders(const QStringList& headers) {
    headers_ = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !result_) return 0;
    return static_cast<int>(std::min<std::size_t>(result_->matches.size(), INT_MAX));
}

int SearchResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!result_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const LinkHit h = hit(index.row());
    const Section& s = result_->sections->at(h.section);
    if (index.column() == 0) return fieldToQ(s.name());
    const LinkFields f = splitLink(s.links.at(h.line));
    const std::string_view cell[] = {f.address, f.title, f.description};
    return fieldToQ(cell[index.column() - 1]);
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size())
        return {};
    return headers_[section];
}

}  // namespace mirel
