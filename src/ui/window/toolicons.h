#pragma once
// Toolbar pictures that no icon theme has a name for: drawn, so that they look the
// same on every desktop.
#include <QIcon>

namespace mirel {

// Add style: a rule body's braces with a plus.
QIcon addStyleIcon();
// The Color tool: four colour patches.
QIcon colourIcon();
// The program's own icon (the one its desktop entry shows), for the window, its
// dialogs and the tray: drawn at the size shown.
QIcon programIcon();

}  // namespace mirel
