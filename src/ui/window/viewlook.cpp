#include "ui/window/viewlook.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/views/gridcolumns.h"
#include "ui/views/sectionlist.h"

namespace mirel {

namespace {

constexpr int kFrame = 2;

// The current cell drawn as an unselected cell with a frame in the highlight colour,
// so it stands out of its highlighted row.
// The cell is cleared to the view's base first: the row's highlight is painted under
// every cell of a selected row, and a frame in that colour would vanish in it.
class CurrentCellDelegate : public QStyledItemDelegate {
public:
    CurrentCellDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index != view_->currentIndex()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_Selected;
        cell.state &= ~QStyle::State_HasFocus;
        painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
        QStyledItemDelegate::paint(painter, cell, index);
        painter->save();
        const QColor frame = option.palette.color(
            view_->hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        painter->setPen(QPen(frame, kFrame));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }

private:
    QTableView* view_;
};

// A frame in the highlight colour around the section list while it has the focus.
class FocusFrame : public QObject {
public:
    explicit FocusFrame(SectionList* list) : QObject(list), list_(list) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            const bool in = e->type() == QEvent::FocusIn;
            list_->setStyleSheet(
                in ? QStringLiteral("QTableView { border: %1px solid palette(highlight); }")
                         .arg(kFrame)
                   : QString());
        }
        return QObject::eventFilter(watched, e);
    }

private:
    SectionList* list_;
};

}  // namespace

void setUpViewLook(SectionList* sections, QTableView* grid) {
    new FocusFrame(sections);
    grid->setItemDelegate(new CurrentCellDelegate(grid));
    // The current cell moves without changing the selected row: both cells repaint.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [grid](const QModelIndex& now, const QModelIndex& before) {
                         grid->viewport()->update(grid->visualRect(before));
                         grid->viewport()->update(grid->visualRect(now));
                     });
    // The last column takes what the others leave; the width it has when it starts to
    // stretch is the least it ever gets, so that is made small first.
    grid->setColumnWidth(2, grid->horizontalHeader()->minimumSectionSize());
    grid->horizontalHeader()->setStretchLastSection(true);
    keepDescriptionRoom(grid);
    // One line a row: a long address ends in an ellipsis, it does not break.
    grid->setWordWrap(false);
    QObject::connect(sections, &SectionList::currentRowChanged, grid,
                     [grid] { grid->horizontalScrollBar()->setValue(0); });
}

}  // namespace mirel
