#pragma once
// F6 and Shift+F6 go between the places where the links are edited: the section list
// and the link view on show (the grid or the text view, whichever page is up: F6
// switches no page of its own), as the panes of other desktop programs do. Ctrl+Tab
// and Ctrl+Page Down, Ctrl+Shift+Tab and Ctrl+Page Up go to the window's next and
// previous page from anywhere in it.
#include <vector>

#include "ui/keys/keyhandler.h"

class QTabWidget;
class QWidget;

namespace mirel {

struct EditingPanes {
    QTabWidget* page = nullptr;  // the window's pages
    QWidget* linkPage = nullptr;
    QWidget* sections = nullptr;
    QTabWidget* views = nullptr;  // the grid's and the text view's pages
    QWidget* gridPage = nullptr;
    QWidget* grid = nullptr;
    QWidget* textPage = nullptr;
    QWidget* text = nullptr;
};

std::vector<KeyBinding> paneCycleKeys(const EditingPanes& panes);
std::vector<KeyBinding> pageSwitchKeys(QTabWidget* pages);

}  // namespace mirel
