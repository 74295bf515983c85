#pragma once
// The window's keys: one table of key, modifiers and focused control to the command
// it runs. Looked at before the focused control sees the key.
#include <QObject>
#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace mirel {

struct KeyBinding {
    std::vector<int> keys;        // any of these Qt::Key values
    Qt::KeyboardModifiers need;   // pressed, all of them
    Qt::KeyboardModifiers allow;  // may be pressed as well; any other one stops the match
    std::function<bool(const QWidget* focus)> where;  // the focused control
    std::function<void()> command;                    // the key is used up
};

// Whether the control takes typed text: an edit field, a text view, a spin box, an
// editable drop-down or a grid's cell editor.
bool editsText(const QWidget* focus);

class KeyHandler : public QObject {
    Q_OBJECT
public:
    // Handles key presses in `window`; the first matching binding wins.
    KeyHandler(QWidget* window, std::vector<KeyBinding> bindings, QObject* parent = nullptr);
    ~KeyHandler() override;

    // A `where` for one control (or anything inside it).
    static std::function<bool(const QWidget*)> on(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // True when the key was used up.
    bool FormKeyDown(QKeyEvent* e);

    QWidget* window_;
    std::vector<KeyBinding> bindings_;
};

}  // namespace mirel
