#include "ui/sectionlist.h"

#include "ui/sectionlistmodel.h"

namespace mirel {

SectionList::SectionList(QWidget* parent) : QListView(parent), model_(new SectionListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows of one height need no measuring, however many sections there are.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { emit currentRowChanged(now.row()); });
}

void SectionList::showNames(const std::vector<std::string>* names) {
    model_->reset(names);
    setCurrentRow(-1);
}

int SectionList::count() const { return model_->rowCount(); }

int SectionList::currentRow() const { return currentIndex().row(); }

void SectionList::setCurrentRow(int row) {
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void SectionList::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command) {
    selectionModel()->setCurrentIndex(model_->index(row), command);
}

bool SectionList::isRowSelected(int row) const {
    return selectionModel()->isSelected(model_->index(row));
}

QString SectionList::text(int row) const { return model_->index(row).data().toString(); }

void SectionList::setText(int row, const QString& text) {
    model_->setData(model_->index(row), text, Qt::DisplayRole);
}

}  // namespace mirel
