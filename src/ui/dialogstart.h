#pragma once
// What every small dialog of the program does alike: a title bar with a close box and
// no minimise or maximise buttons, and at each opening the focus in its first field
// with OK as the default button (Enter), whatever button had the focus when it was
// last closed.
#include <Qt>

class QDialog;
class QPushButton;
class QWidget;

namespace mirel {

// `kind` is Qt::Dialog or Qt::Tool.
void setDialogFlags(QDialog* dialog, Qt::WindowType kind);

// At the dialog's show.
void startAt(QDialog* dialog, QWidget* first, QPushButton* ok);

}  // namespace mirel
