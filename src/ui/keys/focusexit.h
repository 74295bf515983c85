#pragma once
// Keys that take the focus out of a control that would otherwise keep Tab to itself:
// the grid moves between its cells and a multi-line editor types a tab, so a user on
// the keyboard alone could never get past them.
#include <vector>

#include "ui/keys/keyhandler.h"

class QTableView;
class QWidget;

namespace mirel {

// Gives the focus to the next (or previous) control of the window's tab chain that is
// not inside `area`.
void focusOutOf(QWidget* area, bool forward);

// Tab on the grid's last cell and Shift+Tab on its first leave the grid; Ctrl+Tab and
// Ctrl+Shift+Tab leave the grid and any multi-line editor of `window`.
std::vector<KeyBinding> focusExitKeys(QWidget* window, QTableView* grid);

}  // namespace mirel
