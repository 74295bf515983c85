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
// the dialog it belongs to. A held key repeats as a release and a press at the same
// moment (the X server's time stamp); Qt marks only the pairs it catches together as
// repeats, so the time stamps tell the rest.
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
        if (t == QEvent::KeyRelease && !k->isAutoRepeat()) {
            releasedKey_ = k->key();
            releasedAt_ = k->timestamp();
        }
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != dialog_)
            return false;
        const int key = k->key();
        const bool answers = key == Qt::Key_Return || key == Qt::Key_Enter ||
                             key == Qt::Key_Escape || key == Qt::Key_Space ||
                             (k->modifiers() & Qt::AltModifier);
        const bool repeated =
            k->isAutoRepeat() || (t != QEvent::KeyRelease && key == releasedKey_ &&
                                  k->timestamp() != 0 && k->timestamp() == releasedAt_);
        return answers && repeated;
    }

private:
    QDialog* dialog_;
    int releasedKey_ = 0;
    quint64 releasedAt_ = 0;
};

}  // namespace

void answerOnlyFreshKeys(QDialog* dialog) { new FreshKeys(dialog); }

}  // namespace mirel
