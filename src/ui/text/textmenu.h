#pragma once
// The text view's context menu: its items run the view's own editing.

namespace mirel {

struct MainWidgets;

// Connects the menu's items to the text view, and shows the menu when the view asks,
// with the items that have nothing to act on greyed.
void connectTextMenu(const MainWidgets& u);

}  // namespace mirel
