#include "ui/views/sectionlist.h"

#include <QEvent>
#include <QHeaderView>

#include "ui/views/sectionlistmodel.h"

namespace mirel {

SectionList::SectionList(QWidget* parent) : QTableView(parent), model_(new SectionListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the list for the next control, as it leaves any list; it does not
    // walk the rows.
    setTabKeyNavigation(false);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // Rows of one height need no measuring, however many sections there are.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    fitRowHeight();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { emit currentRowChanged(now.row()); });
}

void SectionList::fitRowHeight() {
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("Xg");
    const QSize item = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this);
    verticalHeader()->setDefaultSectionSize(item.height());
}

void SectionList::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) fitRowHeight();
}

QModelIndex SectionList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = model_->rowCount();
    if (rows > 0 && (action == MoveHome || action == MoveEnd))
        return model_->index(action == MoveHome ? 0 : rows - 1);
    return QTableView::moveCursor(action, modifiers);
}

void SectionList::showNames(const SectionNames* names) {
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
