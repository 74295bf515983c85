#pragma once
// The style sheet: choose, save, save as, and the colour value at the caret.
#include <QObject>
#include <string>

class QComboBox;
class QPlainTextEdit;

namespace mirel {

class Prompter;

class StyleCommands : public QObject {
    Q_OBJECT
public:
    // `chooser` names the style sheet file; `editor` holds its text.
    StyleCommands(std::string programFolder, Prompter& prompter, QComboBox* chooser,
                  QPlainTextEdit* editor, QObject* parent = nullptr);

public slots:
    void combocssChange();
    void mnSaveCssClick();
    void btSaveCssClick();
    void Color1Click();

private:
    std::string folder_;
    Prompter& prompter_;
    QComboBox* chooser_;
    QPlainTextEdit* editor_;
};

}  // namespace mirel
