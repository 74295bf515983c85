#pragma once
// The style sheet file: choose, save, save as, and the colour value at the caret.
#include <QObject>
#include <QString>
#include <string>

class QComboBox;
class QPlainTextEdit;

namespace mirel {

struct MainWidgets;
class CatalogueDocument;
class Prompter;

class StyleSheetCommands : public QObject {
    Q_OBJECT
public:
    // `chooser` names the style sheet file; `editor` holds its text. No save replaces
    // one of the user's other files (those of `doc`'s folder, page/targetguard.h).
    StyleSheetCommands(std::string programFolder, const CatalogueDocument& doc, Prompter& prompter,
                       QComboBox* chooser, QPlainTextEdit* editor, QObject* parent = nullptr);

    // At the window's show: the style sheet the chooser names, when it exists.
    void loadAtShow();
    // The editor's text is what the file holds now.
    void markSaved();

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // A style sheet chosen from the list, or a name confirmed with Enter.
    void combocssChange();
    // Css > Save and the toolbar's Save CSS file: saves the style sheet to its file.
    void mnSaveCssClick();
    // Css > Save As: asks a file name and saves the style sheet there.
    void btSaveCssClick();
    // Opens the colour dialog on the colour code at the caret.
    void Color1Click();

private:
    // Asks to save changed editor text before it is replaced; false to keep it.
    bool keepUnsavedText();
    // The editor's lines to `path`, a style sheet (throws).
    void writeStyleSheet(const std::string& path);

    std::string folder_;
    const CatalogueDocument& doc_;
    Prompter& prompter_;
    QComboBox* chooser_;
    QPlainTextEdit* editor_;
    QString loaded_;  // the style sheet the editor's text came from
};

}  // namespace mirel
