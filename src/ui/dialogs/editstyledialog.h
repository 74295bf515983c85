#pragma once
// The Edit style dialog: composes a CSS rule body from fields and check boxes. It is
// created once; its fields keep their values between uses, its result is emptied at
// every opening and set by OK.
#include <QDialog>
#include <string>

#include "page/stylerule.h"
#include "ui/dialogs/colourfield.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace mirel {

class Prompter;

class TfrEditStyle : public QDialog {
    Q_OBJECT
public:
    explicit TfrEditStyle(Prompter& prompter, QWidget* parent = nullptr);

    // What the fields hold now.
    StyleFields fields() const;
    // The rule body composed by OK; empty until then.
    const std::string& ruleBody() const { return body_; }

public slots:
    // OK: composes the rule body and closes the dialog with OK.
    void sohoBitBtn1Click();
    // The button of a colour field.
    void colorButtonClick(ColourField* field);
    // The dialog opening: the result is emptied.
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* combo(const char* name, const QStringList& choices);
    QLineEdit* line(const char* name);
    ColourField* colour(const char* name);

    ColourPicker picker_;
    std::string body_;
    QComboBox *ff_, *fs_, *fw_, *fz_, *va_, *ta_, *tt_, *bs_;
    QSpinBox* fz1_;
    QCheckBox* c_[5];
    QLineEdit *ls_, *bgimage_, *width_, *height_;
    QLineEdit *b1_, *b2_, *b3_, *b4_;
    QLineEdit *m_[4], *p_[4];
    ColourField *color_, *bgcolor_, *b11_, *b21_, *b31_, *b41_;
};

}  // namespace mirel
