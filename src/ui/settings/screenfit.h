#pragma once
// A window's rectangle fitted to the screens present: a placement stored on a larger
// screen, another screen or another scale comes back whole on one of them.
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace mirel {

// `wanted` moved onto the available area it overlaps most (the first one when it
// overlaps none), shrunk to fit it but never below `minimum`, and pulled back inside.
// `frame` is what the window's frame adds around the rectangle.
QRect fitOnScreens(const QRect& wanted, const QList<QRect>& available, const QSize& minimum,
                   const QMargins& frame = {});

// The available areas of the screens present, the primary one first.
QList<QRect> availableScreenAreas();

// What a window system's frame will likely add around the window, before it is shown.
QMargins expectedFrame(const QWidget& window);

// Fits a shown window with its frame, as the window system placed it.
void keepOnScreen(QWidget& window);

// Fits the window once more when the window system has framed it after a show: the
// frame is known only then.
void keepOnScreenWhenFramed(QWidget& window);

}  // namespace mirel
