#pragma once
// Commands on the links of the selected section (grid view).
#include <QObject>

class QCheckBox;

namespace mirel {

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

public slots:
    void btNew2Click();
    void btDel2Click();
    void btUp2Click();
    void btDown2Click();
    void Save1Click();
    void btRefRazdClick();
    void mnEdit1Click();
    void gridDblClick();

private:
    // Moves the selected grid row by one (-1 up, +1 down).
    void moveLinkRow(int delta);

    LinkViews& views_;
    Prompter& prompter_;
    Desktop& desktop_;
    const EntryDialogs& dialogs_;
    QCheckBox* confirmDel_;
};

}  // namespace mirel
