#include "ui/keys/keyboardpaths.h"

#include <QApplication>
#include <QTabWidget>
#include <QWidget>

#include "ui/uitext.h"

namespace mirel {

namespace {

constexpr int kPanes = 3;

// The pane with the focus: 0 section list, 1 grid, 2 text view, -1 none of them.
int paneOf(const EditingPanes& p, const QWidget* focus) {
    if (isWithin(focus, p.sections)) return 0;
    if (isWithin(focus, p.grid)) return 1;
    if (isWithin(focus, p.text)) return 2;
    return -1;
}

void enter(const EditingPanes& p, int pane) {
    p.page->setCurrentWidget(p.linkPage);
    QWidget* target = p.sections;
    if (pane == 1) {
        p.views->setCurrentWidget(p.gridPage);
        target = p.grid;
    } else if (pane == 2) {
        p.views->setCurrentWidget(p.textPage);
        target = p.text;
    }
    target->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace

std::vector<KeyBinding> paneCycleKeys(const EditingPanes& panes) {
    auto anywhere = [](const QWidget*) { return true; };
    auto step = [panes](int delta) {
        return [panes, delta] {
            const int now = paneOf(panes, QApplication::focusWidget());
            // From elsewhere in the window the way in is the section list.
            enter(panes, now < 0 ? 0 : (now + delta + kPanes) % kPanes);
        };
    };
    return {
        {{Qt::Key_F6}, Qt::NoModifier, Qt::NoModifier, anywhere, step(+1)},
        {{Qt::Key_F6}, Qt::ShiftModifier, Qt::NoModifier, anywhere, step(-1)},
    };
}

}  // namespace mirel
