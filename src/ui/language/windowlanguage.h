#pragma once
// The window's side of translation: the Qt adapter its language component talks to,
// the language files of the program folder in the Language box, and the switch of
// language when the user picks or types a file name there.
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "ui/language/qtcomponents.h"

class QComboBox;
class QTranslator;

namespace mirel {

struct MainWidgets;
class Prompter;
class TLanguage;

class WindowLanguage : public QObject {
    Q_OBJECT
public:
    // `window` is the window the paths name; `chooser` is the Language box.
    WindowLanguage(std::string programFolder, QObject* window, TLanguage& language,
                   QComboBox* chooser, Prompter& prompter, QObject* parent = nullptr);
    ~WindowLanguage() override;

    // Translated with the window though it lives outside it (the tray icon, its menu).
    void addTranslated(QObject* root);

    // Names (without folder) of the program folder's entries matching "*.lng", in the
    // order the file system lists them, directories included; `list` is emptied first.
    void ListLanguageFiles(std::vector<std::string>& list) const;
    // The Language box's list from the program folder, its first entry selected.
    void fillChooser();
    // The language file: the program folder followed by `name`.
    void useFile(const std::string& name);
    // One translation pass over the window's paths, then the other texts of the window,
    // its dialogs and its tray, and Qt's own texts in the file's language; an error
    // goes to the error box.
    void TranslateWindow();
    // A dialog of the window made after the last pass: its texts from the file in use.
    void translateDialog(QObject* dialog);

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // After every pass: texts the window sets itself follow the language.
    void translated();

public slots:
    // An entry chosen in the Language box, or a name typed into it: translates from
    // that file, even when it is the one in use. A typed name that is no entry of the
    // list is used only when such a file is in the program folder.
    void LangChange();

private:
    // Qt's own buttons and dialogs in the language file's locale.
    void useQtTranslations();

    std::string folder_;
    QtComponents components_;
    TLanguage& language_;
    QComboBox* chooser_;
    Prompter& prompter_;
    std::unique_ptr<QTranslator> qtTexts_;
    std::string qtLocale_;
};

}  // namespace mirel
