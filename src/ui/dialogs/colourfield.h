#pragma once
// A colour field: a text field for a colour code with a button that opens the colour
// dialog, and the picking that the style dialogs share.
#include <QColor>
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

namespace mirel {

class Prompter;

class ColourField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    // `name` is the field's object name, as the dialogs are addressed by.
    ColourField(const char* name, QWidget* parent);
    QString text() const;
    void setText(const QString& text);
    QLineEdit* edit() const { return edit_; }
    QToolButton* button() const { return button_; }

signals:
    void buttonClicked();

private:
    QLineEdit* edit_;
    QToolButton* button_;
};

// The colour dialog of one window: it opens on the field's code when the field holds
// one, else on the colour it showed last (black at first).
class ColourPicker {
public:
    explicit ColourPicker(Prompter& prompter) : prompter_(prompter) {}
    // The chosen colour's code, also put into the field; none on cancel. A field
    // starting with "#" that holds no number shows the error, opens no dialog and
    // stays as it was.
    std::optional<QString> pick(ColourField& field);
    QColor lastColour() const { return last_; }

private:
    Prompter& prompter_;
    QColor last_{Qt::black};
};

}  // namespace mirel
