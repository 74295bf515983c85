#include "ui/keys/keyboardpaths.h"

#include <QApplication>
#include <QTabWidget>
#include <QWidget>

#include "ui/uitext.h"

namespace mirel {

namespace {

constexpr int kPanes = 2;

// The pane with the focus: 0 section list, 1 the link view on show, -1 none of them.
int paneOf(const EditingPanes& p, const QWidget* focus) {
    if (isWithin(focus, p.sections)) return 0;
    if (isWithin(focus, p.grid) || isWithin(focus, p.text)) return 1;
    return -1;
}

void enter(const EditingPanes& p, int pane) {
    p.page->setCurrentWidget(p.linkPage);
    QWidget* target = p.sections;
    if (pane == 1) target = p.views->currentWidget() == p.textPage ? p.text : p.grid;
    target->setFocus(Qt::ShortcutFocusReason);
}

// The first control of the page that Tab would reach.
void focusFirstOf(QWidget* page) {
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!isWithin(w, page)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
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

std::vector<KeyBinding> pageSwitchKeys(QTabWidget* pages) {
    auto anywhere = [](const QWidget*) { return true; };
    auto step = [pages](int delta) {
        return [pages, delta] {
            const int n = pages->count();
            if (n == 0) return;
            pages->setCurrentIndex((pages->currentIndex() + delta + n) % n);
            focusFirstOf(pages->currentWidget());
        };
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    return {
        {{Qt::Key_Tab, Qt::Key_PageDown}, ctrl, Qt::NoModifier, anywhere, step(+1)},
        {{Qt::Key_Backtab, Qt::Key_Tab}, ctrlShift, Qt::NoModifier, anywhere, step(-1)},
        {{Qt::Key_PageUp}, ctrl, Qt::NoModifier, anywhere, step(-1)},
    };
}

}  // namespace mirel
