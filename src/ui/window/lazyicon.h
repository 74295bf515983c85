#pragma once
// Icons made when first drawn: a picture that is never shown (a page not opened, a
// dialog not called) is never decoded, and each named icon is made once, however
// many buttons show it.
#include <QIcon>
#include <QStyle>

namespace mirel {

// The icon theme's icon of that name, else the style's standard picture; the same
// object for the same name.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback);

}  // namespace mirel
