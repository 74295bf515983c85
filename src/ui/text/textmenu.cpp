#include "ui/text/textmenu.h"

#include <QAction>
#include <QMenu>

#include "ui/mainwidgets.h"
#include "ui/text/textview.h"

namespace mirel {

void connectTextMenu(const MainWidgets& u) {
    TextView* text = u.text;
    auto trigger = [text](QAction* a, auto slot) {
        QObject::connect(a, &QAction::triggered, text, slot);
    };
    trigger(u.mnTextUndo, &TextView::undo);
    trigger(u.mnTextRedo, &TextView::redo);
    trigger(u.mnTextCut, &TextView::cut);
    trigger(u.mnTextCopy, &TextView::copy);
    trigger(u.mnTextPaste, &TextView::paste);
    trigger(u.mnTextDelete, &TextView::eraseSelection);
    trigger(u.mnTextSelectAll, &TextView::selectAll);
    QObject::connect(text, &TextView::menuWanted, u.TextMenu, [u](const QPoint& at) {
        const bool selected = u.text->hasSelection();
        u.mnTextUndo->setEnabled(u.text->isUndoAvailable());
        u.mnTextRedo->setEnabled(u.text->isRedoAvailable());
        u.mnTextCut->setEnabled(selected);
        u.mnTextCopy->setEnabled(selected);
        u.mnTextDelete->setEnabled(selected);
        u.TextMenu->popup(at);
    });
    // Greyed only while the menu is up: the items stay commands of the view.
    QMenu* menu = u.TextMenu;
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] {
        for (QAction* a : menu->actions()) a->setEnabled(true);
    });
}

}  // namespace mirel
