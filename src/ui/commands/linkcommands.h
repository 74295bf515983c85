#pragma once
// Commands on the links of the selected section (grid view).
#include <QObject>
#include <QString>

class QCheckBox;

namespace mirel {

struct MainWidgets;
class Desktop;
struct EntryDialogs;
class LinkViews;
class Prompter;

class LinkCommands : public QObject {
    Q_OBJECT
public:
    // `confirmDel` is the option that asks before a link is deleted.
    LinkCommands(LinkViews& views, Prompter& prompter, Desktop& desktop,
                 const EntryDialogs& dialogs, QCheckBox* confirmDel, QObject* parent = nullptr);

    // Moves grid row `row` (from 1) one place up (-1) or down (+1), takes the section
    // back and keeps the moved link selected; false when there is no place to move to.
    // The one move that the buttons, the keys and an undo of a move share.
    bool moveLink(int row, int delta);

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // New link: the link dialog, then a row at the end of the grid.
    void btNew2Click();
    // Deletes the selected link (asking first when ConfirmDel is set).
    void btDel2Click();
    // Moves the selected link one row up.
    void btUp2Click();
    // Moves the selected link one row down.
    void btDown2Click();
    // Takes the link views' edits back into the section.
    void Save1Click();
    // Shows the selected section again as the catalogue holds it.
    void btRefRazdClick();
    // Edits the selected link in the link dialog.
    void mnEdit1Click();
    // A double click on a row opens its address.
    void gridDblClick();

private:
    // Moves the selected grid row by one (-1 up, +1 down).
    void moveLinkRow(int delta);
    // The selected section's name as the list shows it.
    QString sectionName() const;

    LinkViews& views_;
    Prompter& prompter_;
    Desktop& desktop_;
    const EntryDialogs& dialogs_;
    QCheckBox* confirmDel_;
};

}  // namespace mirel
