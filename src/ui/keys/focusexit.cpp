#include "ui/keys/focusexit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

#include "ui/text/textview.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

bool takesTab(const QWidget* w, const QWidget* window) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() &&
           !w->focusProxy();
}

// The grid itself or a cell editor inside it.
QTableView* gridOf(const QWidget* focus, QTableView* grid) {
    return isWithin(focus, grid) ? grid : nullptr;
}

bool onCell(const QTableView* grid, bool last) {
    const QAbstractItemModel* m = grid->model();
    const QModelIndex at = grid->currentIndex();
    if (!m || !at.isValid()) return !last;  // Tab first goes into the grid's cells
    if (!last) return at.row() == 0 && at.column() == 0;
    return at.row() == m->rowCount() - 1 && at.column() == m->columnCount() - 1;
}

}  // namespace

void focusOutOf(QWidget* area, bool forward) {
    QWidget* window = area->window();
    QWidget* w = area;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!isWithin(w, area) && takesTab(w, window) && w->window() == window) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != area);
}

std::vector<KeyBinding> focusExitKeys(QTableView* grid) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    auto atEnd = [grid](bool last) {
        return [grid, last](const QWidget* focus) {
            return gridOf(focus, grid) && onCell(grid, last);
        };
    };
    auto leave = [grid](bool forward) { return [grid, forward] { focusOutOf(grid, forward); }; };
    return {
        {{Qt::Key_Tab}, none, none, atEnd(true), leave(true)},
        {{Qt::Key_Backtab}, none, shift, atEnd(false), leave(false)},
        {{Qt::Key_Tab}, shift, none, atEnd(false), leave(false)},
    };
}

}  // namespace mirel
