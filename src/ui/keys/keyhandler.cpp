#include "ui/keys/keyhandler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "ui/text/textview.h"

namespace mirel {

bool editsText(const QWidget* focus) {
    if (!focus) return false;
    if (const auto* box = qobject_cast<const QComboBox*>(focus)) return box->isEditable();
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus) ||
           qobject_cast<const QTextEdit*>(focus) || qobject_cast<const TextView*>(focus) ||
           qobject_cast<const QAbstractSpinBox*>(focus);
}

KeyHandler::KeyHandler(QWidget* window, std::vector<KeyBinding> bindings, QObject* parent)
    : QObject(parent), window_(window), bindings_(std::move(bindings)) {
    qApp->installEventFilter(this);
}

KeyHandler::~KeyHandler() { qApp->removeEventFilter(this); }

std::function<bool(const QWidget*)> KeyHandler::on(const QWidget* control) {
    return [control](const QWidget* focus) { return focus == control; };
}

bool KeyHandler::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
        watched == QApplication::focusWidget() &&
        static_cast<QWidget*>(watched)->window() == window_)
        return FormKeyDown(static_cast<QKeyEvent*>(e));
    return false;
}

bool KeyHandler::FormKeyDown(QKeyEvent* e) {
    const QWidget* focus = QApplication::focusWidget();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    for (const KeyBinding& b : bindings_) {
        if (std::find(b.keys.begin(), b.keys.end(), e->key()) == b.keys.end()) continue;
        if ((mods & b.need) != b.need || (mods & ~(b.need | b.allow))) continue;
        if (!b.where(focus)) continue;
        b.command();
        return true;
    }
    return false;
}

}  // namespace mirel
