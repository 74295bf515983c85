#pragma once
// The Individual style dialog and the Color tool window, each created once and
// reused.
#include <QDialog>

#include "ui/dialogs/colourfield.h"
#include "ui/lazydialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mirel {

class Desktop;
class Prompter;
class TfrEditStyle;

// Individual style: one field for a section's style name.
class TfrStyle : public QDialog {
    Q_OBJECT
public:
    explicit TfrStyle(QWidget* parent = nullptr);
    // The style name field.
    QLineEdit* edit() const { return edit_; }
    QString style() const;
    void setStyle(const QString& style);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit_;
};

// The Color tool: a colour field whose chosen code also goes to the clipboard. Its
// OK and Cancel only close it.
class TfrColor : public QDialog {
    Q_OBJECT
public:
    TfrColor(Prompter& prompter, Desktop& desktop, QWidget* parent = nullptr);
    ColourField* color() const { return color_; }
    // The code last put on the clipboard since forgetCopied(); empty for none.
    const QString& copied() const { return copied_; }
    void forgetCopied() { copied_.clear(); }

protected:
    void showEvent(QShowEvent* e) override;

public slots:
    // The colour field's button. A cancelled colour dialog leaves field and clipboard
    // as they were.
    void colorButtonClick();

private:
    ColourPicker picker_;
    Desktop& desktop_;
    ColourField* color_;
    QString copied_;
};

// The style dialogs of the main window, created once after it; the window owns them.
// Made when first opened.
struct StyleDialogs {
    LazyDialog<TfrEditStyle> editStyle;
    LazyDialog<TfrStyle> style;
    LazyDialog<TfrColor> color;
};

}  // namespace mirel
