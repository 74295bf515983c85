#pragma once
// Keys that take the focus out of the grid, which would otherwise keep Tab to itself
// to move between its cells. (The multi-line editors, which type a tab, are left by
// the window's page and pane keys: Ctrl+Tab, F6.)
#include <vector>

#include "ui/keys/keyhandler.h"

class QTableView;
class QWidget;

namespace mirel {

// Gives the focus to the next (or previous) control of the window's tab chain that is
// not inside `area`.
void focusOutOf(QWidget* area, bool forward);

// Tab on the grid's last cell and Shift+Tab on its first leave the grid.
std::vector<KeyBinding> focusExitKeys(QTableView* grid);

}  // namespace mirel
