// Every button, menu item and context-menu item of the window, clicked or triggered
// by its object name as a user would reach it, runs its command.
#include <QDialog>
#include <QLabel>
#include <QTabBar>
#include <QTextCursor>
#include <QToolButton>
#include <set>

#include "platform/stores/profile.h"
#include "platform/stores/registry.h"
#include "ui/browser/browserhooks.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

class Wiring;
using Check = std::function<void(Wiring&)>;

struct WiredCase {
    const char* control;
    // What the user is shown first, as "kind:text" (prefix match); empty: nothing.
    QString shown;
    Check after;      // what the command changed, when it shows nothing
    int section = 1;  // the section shown
    int row = 1;      // the grid row selected
};
void PrintTo(const WiredCase& c, std::ostream* os) { *os << c.control; }

class Wiring : public WindowTest, public ::testing::WithParamInterface<WiredCase> {
public:
    Window& w() { return *window; }
    using WindowTest::desktop;
    using WindowTest::entries;
    using WindowTest::fileText;
    using WindowTest::links;
    using WindowTest::prompter;
    using WindowTest::registry;
    using WindowTest::rows;
    std::string page() { return dir / "links.htm"; }
    std::string path(const char* name) { return dir / name; }
};

TEST_P(Wiring, TheControlRunsItsCommand) {
    const WiredCase& c = GetParam();
    writeFile("main.tex", {"[A]", "a|1", "b|2", "[B]", "c|3"});
    Window& w = start();
    w.pageFileField()->setText(pathToQ(page()));
    w.Memo1->setPlainText("td {color:#FF0000}");
    QTextCursor at(w.Memo1->document());
    at.setPosition(13);
    w.Memo1->setTextCursor(at);
    w.selectSection(c.section);
    w.LoadRazdel(-1);
    rows().select(c.row);
    // Every question is answered with No or Cancel.
    prompter.confirms = {false};
    prompter.dialogs = {pressCancel()};
    prompter.inputs = {std::nullopt};
    prompter.files = {QString()};
    prompter.colours = {std::nullopt};

    w.click(c.control);

    if (c.shown.isEmpty()) {
        EXPECT_TRUE(prompter.shown.empty())
            << prompter.shown[0].kind << ":" << prompter.shown[0].text.toStdString();
    } else {
        ASSERT_FALSE(prompter.shown.empty());
        const QString first =
            QString::fromStdString(prompter.shown[0].kind) + ":" + prompter.shown[0].text;
        EXPECT_TRUE(first.startsWith(c.shown)) << first.toStdString();
    }
    if (c.after) c.after(*this);
    prompter.confirms.clear();
    prompter.dialogs.clear();
    prompter.inputs.clear();
    prompter.files.clear();
    prompter.colours.clear();
}

const Check pageWritten = [](Wiring& t) { EXPECT_TRUE(exists(t.page())); };
const Check configSaved = [](Wiring& t) {
    EXPECT_EQ(Profile(t.path("mirel.ini")).readString("Main", "File", ""), t.page());
};
const Check closed = [](Wiring& t) { EXPECT_FALSE(t.w().isVisible()); };
const Check styleSheetSaved = [](Wiring& t) {
    EXPECT_EQ(t.fileText("main.css"), "td {color:#FF0000}\r\n");
};
const Check catalogueSaved = [](Wiring& t) {
    EXPECT_EQ(t.fileText("main.tex"), crlf({"[A]", "a|1", "b|2", "", "[B]", "c|3", ""}));
};
const Check movedUp = [](Wiring& t) {
    EXPECT_EQ(t.entries(), (std::vector<std::string>{"B", "A"}));
};
const Check rowsSwapped = [](Wiring& t) {
    EXPECT_EQ(t.links(0), (std::vector<std::string>{"b|2", "a|1"}));
};
// The check's list comes once every address has been looked at; "a", "b" and "c" are
// no web addresses, so none is fetched.
const Check checkListed = [](Wiring& t) {
    EXPECT_TRUE(waitFor([&t] { return !t.prompter.texts("dialog").empty(); }));
    EXPECT_EQ(t.prompter.texts("dialog"), std::vector<QString>{"frCheckResults"});
};
const Check gridTakenBack = [](Wiring& t) {
    EXPECT_EQ(t.links(1), std::vector<std::string>{"c|3"});
};

// The desktop was asked to open something holding `part`.
Check opened(const char* part) {
    return [part](Wiring& t) {
        ASSERT_EQ(t.desktop.opened.size(), 1u);
        EXPECT_TRUE(t.desktop.opened[0].toString().contains(QLatin1String(part)))
            << t.desktop.opened[0].toString().toStdString();
    };
}
const Check unchanged = [](Wiring& t) {
    EXPECT_EQ(t.entries(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(t.links(0), (std::vector<std::string>{"a|1", "b|2"}));
};
const Check sortSaid = [](Wiring& t) {
    EXPECT_TRUE(t.w().find<QLabel>("StatusText")->text().startsWith("Links of «A» sorted by"));
};
const Check textSelected = [](Wiring& t) { EXPECT_TRUE(t.w().text->hasSelection()); };

const WiredCase kWired[] = {
    // toolbar and main menu
    WiredCase{"btStart", "", pageWritten}, WiredCase{"mnStart", "", pageWritten},
    WiredCase{"btSave", "", configSaved}, WiredCase{"mnSave", "", configSaved},
    WiredCase{"btClose", "", closed}, WiredCase{"mnExit", "", closed},
    WiredCase{"btSaveCss", "", styleSheetSaved}, WiredCase{"mnSaveCss", "", styleSheetSaved},
    WiredCase{"mnSaveAsCss", "save:", {}},
    WiredCase{"mnCheckLinks", "confirm:Check 3 links on 0 hosts?", {}},
    WiredCase{"mnFindDuplicates", "message:No address is kept more than once.", {}},
    WiredCase{"mnFetchIcons", "message:There is no http or https link", {}},
    // the program folder is no repository: the sync and the history say how to make it one
    WiredCase{"mnSync", "message:The program folder", {}},
    WiredCase{"btSync", "message:The program folder", {}},
    WiredCase{"mnHistory", "message:The program folder", {}},
    // the style sheet editor's context menu
    WiredCase{"Color1", "colour:#ff0000", {}},
    // section list bar and context menu
    WiredCase{"btNew1", "dialog:frNewRazdel", {}}, WiredCase{"btNew", "dialog:frNewRazdel", {}},
    WiredCase{"btDel1", "confirm:Удалить раздел", {}},
    WiredCase{"btDel", "confirm:Удалить раздел", {}}, WiredCase{"btUp1", "", movedUp},
    WiredCase{"btDown1", "", movedUp, 0}, WiredCase{"sohoBitBtn3", "", catalogueSaved},
    WiredCase{"btSave1", "", catalogueSaved}, WiredCase{"btExport", "save:", {}},
    WiredCase{"btRename", "input:Input", {}}, WiredCase{"btCheckLinks", "", checkListed},
    WiredCase{"btRefresh", "", [](Wiring& t) { EXPECT_EQ(t.w().selectedSection(), 0); }},
    // link bar and the grid's context menu
    WiredCase{"btNew2", "dialog:frNewAddr", {}}, WiredCase{"mnNew1", "dialog:frNewAddr", {}},
    WiredCase{"mnEdit1", "dialog:frNewAddr", {}},
    WiredCase{"btDel2", "confirm:Удалить описание «", {}},
    WiredCase{"mnDel1", "confirm:Удалить описание «", {}},
    WiredCase{"btUp2", "", rowsSwapped, 0, 2}, WiredCase{"btDown2", "", rowsSwapped, 0, 1},
    WiredCase{"sohoBitBtn2", "", gridTakenBack}, WiredCase{"mnSave1", "", gridTakenBack},
    WiredCase{"btRefRazd", "", [](Wiring& t) { EXPECT_EQ(t.rows().cell(1, 1), "c"); }},
    // the clipboard capture arrives with the browser hooks
    WiredCase{"btClip", "", {}},
    // Favorites page
    WiredCase{"Import", "folder:", {}}, WiredCase{"Export", "folder:", {}},
    WiredCase{"ImportText", "open:", {}}, WiredCase{"ExportText", "save:", {}},
    WiredCase{"sohoBitBtn1", "error:Cannot open file", {}},
    WiredCase{"ImportBookmarks", "open:", {}}, WiredCase{"ExportBookmarks", "save:", {}},
    WiredCase{"ImportBrowser", "dialog:frBrowserProfiles", {}},
    // Help menu and the toolbar's About
    WiredCase{"btAbout", "dialog:frAbout", {}}, WiredCase{"mnAbout", "dialog:frAbout", {}},
    WiredCase{"mnHelp", "", opened("help.html")}, WiredCase{"mnHome", "", opened("http")},
    WiredCase{"mnAutor", "", opened("mailto:")},
    // style rules, the Color tool and the start page
    WiredCase{"btAddStyle", "dialog:frEditStyle", {}},
    WiredCase{"mnAddStyle", "dialog:frEditStyle", {}}, WiredCase{"btStyle", "dialog:frStyle", {}},
    WiredCase{"btColor", "dialog:frColor", {}}, WiredCase{"mnSetStart", "dialog:frStartPage", {}},
    // the Edit menu: nothing to undo or redo yet
    WiredCase{"mnUndo", "", unchanged}, WiredCase{"mnRedo", "", unchanged},
    WiredCase{"mnSortLinks", "", sortSaid, 0},
    // the text view's context menu
    WiredCase{"mnTextUndo", "", {}}, WiredCase{"mnTextRedo", "", {}},
    WiredCase{"mnTextCut", "", {}}, WiredCase{"mnTextCopy", "", {}},
    WiredCase{"mnTextPaste", "", {}}, WiredCase{"mnTextDelete", "", {}},
    WiredCase{"mnTextSelectAll", "", textSelected}};

INSTANTIATE_TEST_SUITE_P(Controls, Wiring, ::testing::ValuesIn(kWired));

// A control added to the window without a row above fails here: every named button and
// menu item of the window (not of its dialogs) that runs something has one.
TEST_F(WindowTest, EveryCommandOfTheWindowHasAWiringRow) {
    Window& w = start();
    std::set<QString> wired;
    for (const WiredCase& c : kWired) wired.insert(QString::fromLatin1(c.control));
    // Shown only while a link check runs; linkcheck_test cancels one with it.
    wired.insert(QStringLiteral("btCheckCancel"));
    // Shown only while icons are fetched; icons_test cancels a fetch with it.
    wired.insert(QStringLiteral("btIconCancel"));
    // Shown once a merge left conflicts; outsidewatch_test opens the record with it.
    wired.insert(QStringLiteral("StatusConflicts"));
    std::set<QString> missing;
    auto check = [&](QObject* o) {
        const QString name = o->objectName();
        // Qt's own parts (a line edit's clear action) are named "qt_..." or "_q_...".
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            name.startsWith(QLatin1String("_q_")) || wired.count(name))
            return;
        missing.insert(name);
    };
    for (QAbstractButton* b : w.form().findChildren<QAbstractButton*>()) {
        // Settings (check boxes), a tab's own buttons and the dialogs' buttons run no
        // command of the window.
        if (b->isCheckable() || qobject_cast<QDialog*>(b->window()) ||
            qobject_cast<QTabBar*>(b->parent()))
            continue;
        if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->menu()) continue;
        check(b);
    }
    for (QAction* a : w.form().findChildren<QAction*>()) {
        if (a->menu() || a->isSeparator() || a->isCheckable()) continue;
        const QWidget* owner = qobject_cast<QWidget*>(a->parent());
        if (owner && qobject_cast<QDialog*>(owner->window())) continue;
        check(a);
    }
    EXPECT_EQ(missing, std::set<QString>{}) << "controls without a row in kWired";
}

TEST_F(WindowTest, DoubleClicksRenameTheSectionAndOpenTheLink) {
    writeFile("main.tex", {"[A]", "http://a.example/|1"});
    Window& w = start();
    prompter.dialogs.push_back(pressCancel());
    w.doubleClickSection(0);
    EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frNewRazdel"});
    w.setCurrentCell(0, 1);
    w.doubleClickCell(0, 1);
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{QUrl("http://a.example/")});
}

TEST_F(WindowTest, TheListsOpenTheirContextMenus) {
    Window& w = startActive();
    for (const auto& [list, menu] : {std::pair{static_cast<QWidget*>(w.main), "RxPopupMenu2"},
                                     std::pair{static_cast<QWidget*>(w.grid), "RxPopupMenu1"}}) {
        emit list->customContextMenuRequested(QPoint(5, 5));
        auto* popup = w.find<QMenu>(menu);
        EXPECT_TRUE(waitFor([popup] { return popup->isVisible(); })) << menu;
        popup->close();
    }
}

}  // namespace
}  // namespace mirel::test
