#include "ui/dialogstart.h"

#include <QDialog>
#include <QPushButton>

namespace mirel {

void setDialogFlags(QDialog* dialog, Qt::WindowType kind) {
    dialog->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
}

void startAt(QDialog* dialog, QWidget* first, QPushButton* ok) {
    // A button that had the focus made itself the default; OK is again.
    const auto buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (b != ok) b->setDefault(false);
    if (ok) ok->setDefault(true);
    if (first) first->setFocus(Qt::OtherFocusReason);
}

}  // namespace mirel
