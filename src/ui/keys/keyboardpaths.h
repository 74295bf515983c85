#pragma once
// F6 and Shift+F6 go round the three places where the links are edited: the section
// list, the grid and the text view, bringing up the page each one is on, as the
// panes of other desktop programs do.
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

}  // namespace mirel
