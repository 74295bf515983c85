#pragma once
// Commands on the section list: new, delete, move, rename, save, reload.
#include <QObject>
#include <QString>
#include <functional>

namespace mirel {

struct MainWidgets;
struct EntryDialogs;
class TLanguage;
class LinkViews;
class Prompter;

class SectionCommands : public QObject {
    Q_OBJECT
public:
    SectionCommands(LinkViews& views, Prompter& prompter, const EntryDialogs& dialogs,
                    TLanguage& language, QObject* parent = nullptr);

    // Moves section `index` one place up (-1) or down (+1) in the catalogue, the list
    // and the style names, keeps it selected and writes the catalogue file; false when
    // there is no place to move to. The one move that the buttons, the keys and an
    // undo of a move share.
    bool moveSection(int index, int delta);
    // Whether the catalogue holds changes not yet saved, asked before Refresh drops them.
    void setUnsavedCheck(std::function<bool()> unsaved) { unsaved_ = std::move(unsaved); }

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // New section: asks its name and appends it.
    void btNew1Click();
    // Deletes the selected section after asking.
    void btDel1Click();
    // Moves the selected section one place up.
    void btUp1Click();
    // Moves the selected section one place down.
    void btDown1Click();
    // Saves the catalogue file.
    void Save2Click();
    // Renames the selected section.
    void btRenameClick();
    // A double click on a section renames it.
    void mainDblClick();
    // Reads the catalogue file again.
    void btRefreshClick();
    // Alt+Up and Alt+Down on the section list.
    void moveSelectedUp();
    // Alt+Down: the selected section one place down.
    void moveSelectedDown();

private:
    void moveSelected(int delta);

    LinkViews& views_;
    Prompter& prompter_;
    const EntryDialogs& dialogs_;
    TLanguage& language_;
    std::function<bool()> unsaved_;
};

}  // namespace mirel
