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

bool isMultiLine(const QWidget* focus, const QWidget* window) {
    for (const QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const TextView*>(w))
            return true;
    return false;
}

QWidget* multiLineOf(QWidget* focus, QWidget* window) {
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<TextView*>(w))
            return w;
    return focus;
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

std::vector<KeyBinding> focusExitKeys(QWidget* window, QTableView* grid) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    auto atEnd = [grid](bool last) {
        return [grid, last](const QWidget* focus) {
            return gridOf(focus, grid) && onCell(grid, last);
        };
    };
    auto inView = [window, grid](const QWidget* focus) {
        return gridOf(focus, grid) || isMultiLine(focus, window);
    };
    auto leave = [window, grid](bool forward) {
        return [window, grid, forward] {
            QWidget* focus = QApplication::focusWidget();
            focusOutOf(isWithin(focus, grid) ? grid : multiLineOf(focus, window), forward);
        };
    };
    return {
        {{Qt::Key_Tab}, none, none, atEnd(true), leave(true)},
        {{Qt::Key_Backtab}, none, shift, atEnd(false), leave(false)},
        {{Qt::Key_Tab}, shift, none, atEnd(false), leave(false)},
        {{Qt::Key_Tab}, ctrl, none, inView, leave(true)},
        {{Qt::Key_Backtab}, ctrl, shift, inView, leave(false)},
        {{Qt::Key_Tab}, ctrl | shift, none, inView, leave(false)},
    };
}

}  // namespace mirel
