#pragma once
// The window's side of translation: the Qt adapter its language component talks to,
// the language files of the program folder in the Language box, and the switch of
// language when the user picks or types a file name there.
#include <QObject>
#include <string>
#include <vector>

#include "ui/qtcomponents.h"

class QComboBox;

namespace mirel {

class Prompter;
class TLanguage;

class WindowLanguage : public QObject {
    Q_OBJECT
public:
    // `window` is the window the paths name; `chooser` is the Language box.
    WindowLanguage(std::string programFolder, QObject* window, TLanguage& language,
                   QComboBox* chooser, Prompter& prompter, QObject* parent = nullptr);

    // Names (without folder) of the program folder's entries matching "*.lng", in the
    // order the file system lists them, directories included; `list` is emptied first.
    void ListLanguageFiles(std::vector<std::string>& list) const;
    // The Language box's list from the program folder, its first entry selected.
    void fillChooser();
    // The language file: the program folder followed by `name`.
    void useFile(const std::string& name);
    // One translation pass; an error goes to the error box.
    void TranslateWindow();

public slots:
    // An entry chosen in the Language box, or a name typed into it: translates from
    // that file, even when it is the one in use. A typed name that is no entry of the
    // list is used only when such a file is in the program folder.
    void LangChange();

private:
    std::string folder_;
    QtComponents components_;
    TLanguage& language_;
    QComboBox* chooser_;
    Prompter& prompter_;
};

}  // namespace mirel
