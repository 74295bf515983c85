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

// A dialog that asks the user's consent (a link offered from outside) takes only the
// user's own answer: a key that repeats because it is held down, or was left down by
// a program that sends keys, answers nothing, however long it repeats (Enter, Escape,
// Space and the access keys would otherwise answer every such dialog as it opens).
void answerOnlyFreshKeys(QDialog* dialog);

}  // namespace mirel
