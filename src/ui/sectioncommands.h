#pragma once
// Commands on the section list: new, delete, move, rename, save, reload.
#include <QObject>

namespace mirel {

struct EntryDialogs;
class Language;
class LinkViews;
class Prompter;

class SectionCommands : public QObject {
    Q_OBJECT
public:
    SectionCommands(LinkViews& views, Prompter& prompter, const EntryDialogs& dialogs,
                    Language& language, QObject* parent = nullptr);

public slots:
    void btNew1Click();
    void btDel1Click();
    void btUp1Click();
    void btDown1Click();
    void Save2Click();
    void btRenameClick();
    void mainDblClick();
    void btRefreshClick();

private:
    LinkViews& views_;
    Prompter& prompter_;
    const EntryDialogs& dialogs_;
    Language& language_;
};

}  // namespace mirel
