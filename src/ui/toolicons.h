#pragma once
// Toolbar pictures that no icon theme has a name for: drawn, so that they look the
// same on every desktop.
#include <QIcon>

namespace mirel {

// Add style: a rule body's braces with a plus.
QIcon addStyleIcon();
// The Color tool: four colour patches.
QIcon colourIcon();

}  // namespace mirel
