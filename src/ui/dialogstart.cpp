#include "ui/dialogstart.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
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

namespace {

// Sees every key event of the program, and drops the repeated ones that would answer
// the dialog it belongs to.
class FreshKeys : public QObject {
public:
    explicit FreshKeys(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!k->isAutoRepeat() || !watched->isWidgetType()) return false;
        const auto* w = static_cast<QWidget*>(watched);
        if (w->window() != dialog_) return false;
        const int key = k->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
               key == Qt::Key_Space || (k->modifiers() & Qt::AltModifier);
    }

private:
    QDialog* dialog_;
};

}  // namespace

void answerOnlyFreshKeys(QDialog* dialog) { new FreshKeys(dialog); }

}  // namespace mirel
