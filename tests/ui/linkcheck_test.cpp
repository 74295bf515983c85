// "Check links" and "Find duplicates" in the window, against a server the test runs on
// 127.0.0.1: the progress in the status bar, the window in use meanwhile, Cancel,
// and the list from which moved links get their new address and links are deleted.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>

#include "support/httpserver.h"
#include "ui/linkcheck/linklistdialog.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

bool waitLong(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class LinkCheckWindow : public WindowTest {
protected:
    HttpServer server;

    void SetUp() override {
        server.route = [](const QByteArray&, const QByteArray& path) -> HttpServer::Answer {
            if (path == "/gone") return {404};
            if (path == "/old") return {301, "/new?a=1&b=2"};
            if (path.startsWith("/hold")) return {200, {}, true};
            return {200};
        };
    }
    std::string at(const char* path) { return server.url(QLatin1String(path)).toStdString(); }
    // The dialog's rows as the user reads them.
    static std::vector<QStringList> rowsOf(LinkListDialog& d) {
        std::vector<QStringList> out;
        for (int r = 0; r < d.rowCount(); ++r) out.push_back(d.row(r));
        return out;
    }
    static void press(QDialog& d, const char* button) {
        auto* b = d.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
};

TEST_F(LinkCheckWindow, ShowsTheDeadAndMovedLinksAndMendsThem) {
    writeFile("main.tex", {"[Links]", at("/ok") + "|Fine", at("/gone") + "|Gone",
                           at("/old") + "|Old|kept", "page.htm|Local", "[Other]", "|"});
    Window& w = startActive();
    auto* bar = w.find<QProgressBar>("CheckProgress");
    bool seen = false;
    prompter.confirms = {true, true};  // check every link, delete one
    prompter.dialogs = {[&](QDialog& d) {
        seen = true;
        auto& list = static_cast<LinkListDialog&>(d);
        EXPECT_EQ(d.objectName(), "frCheckResults");
        EXPECT_EQ(list.summary(), QStringLiteral("4 links: 1 failed, 1 moved, 1 not checked."));
        const QString moved = server.url(QStringLiteral("/new?a=1&b=2"));
        EXPECT_EQ(rowsOf(list),
                  (std::vector<QStringList>{
                      {"Links", QString::fromStdString(at("/gone")), "Gone", "failed", "404", ""},
                      {"Links", QString::fromStdString(at("/old")), "Old", "moved", "301", moved},
                      {"Links", "page.htm", "Local", "not checked", "not http or https", ""}}));
        press(d, "btReplaceAll");
        // The line above follows: the moved link has its new address.
        EXPECT_EQ(list.summary(), QStringLiteral("4 links: 1 failed, 0 moved, 1 not checked."));
        list.choose({0});
        press(d, "btDelete");
        EXPECT_EQ(rowsOf(list),
                  (std::vector<QStringList>{
                      {"Links", "page.htm", "Local", "not checked", "not http or https", ""}}));
        list.choose({0});
        press(d, "btOpen");
        press(d, "btClose");
    }};
    w.click("mnCheckLinks");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(w.find<QAction>("mnCheckLinks")->isEnabled()) << "one check at a time";
    ASSERT_TRUE(waitLong([&] { return seen; }));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(prompter.texts("confirm"),
              (std::vector<QString>{"Check 4 links on 1 host?",
                                    "Удалить описание «Links: Gone (" +
                                        QString::fromStdString(at("/gone")) + ")» ?"}));
    // The moved link's new address is outside text: stored as the page shows text.
    EXPECT_EQ(links(0),
              (Lines{at("/ok") + "|Fine", at("/new?a=1&b=2") + "|Old|kept", "page.htm|Local"}));
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{QUrl("page.htm")});
}

// Every host of the catalogue at once only when the user says so; a section's links
// are few and chosen.
TEST_F(LinkCheckWindow, ACheckOfEveryLinkAsksFirstAndASectionsStartsAtOnce) {
    writeFile("main.tex", {"[A]", at("/hold1") + "|One", "http://localhost:1/x|Two", "[B]",
                           at("/hold2") + "|Three", "local.htm|Four"});
    Window& w = startActive();
    auto* bar = w.find<QProgressBar>("CheckProgress");
    struct Case {
        const char* control;
        int section;  // selected first; -1 none
        bool asked;
    };
    for (const Case& c : {Case{"mnCheckLinks", 0, true}, Case{"btCheckLinks", -1, true},
                          Case{"btCheckLinks", 1, false}}) {
        prompter.clear();
        w.selectSection(c.section);
        prompter.confirms = {false};
        if (!c.asked) prompter.confirms.clear();
        w.click(c.control);
        if (c.asked) {
            ASSERT_EQ(prompter.shown.size(), 1u) << c.control;
            EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Check 4 links on 2 hosts?"));
            EXPECT_TRUE(prompter.shown[0].defaultNo);
            EXPECT_FALSE(bar->isVisible()) << c.control << ": No starts nothing";
            continue;
        }
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), 2);
        ASSERT_TRUE(waitLong([&] { return server.held() == 1; }));
        w.click("btCheckCancel");
        ASSERT_TRUE(waitLong([&] { return !bar->isVisible(); }));
    }
    // Nothing was asked of a host before the user said yes.
    for (const HttpServer::Request& r : server.requests) EXPECT_EQ(r.path, "/hold2");
}

TEST_F(LinkCheckWindow, TheWindowGoesOnWhileItRunsAndCancelStopsIt) {
    writeFile("main.tex", {"[A]", at("/hold1") + "|One", at("/hold2") + "|Two",
                           at("/hold3") + "|Three", "[B]", "b|2"});
    Window& w = startActive();
    w.selectSection(0);
    // The section list's context menu checks the selected section.
    w.click("btCheckLinks");
    auto* bar = w.find<QProgressBar>("CheckProgress");
    auto* cancel = w.find<QToolButton>("btCheckCancel");
    ASSERT_TRUE(waitLong([&] { return server.held() == 2; }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->text(), QStringLiteral("Checking links: 0 of 3"));
    // Room for the text when the check is done, in the window's language.
    EXPECT_GT(bar->minimumWidth(),
              bar->fontMetrics().horizontalAdvance(QStringLiteral("Checking links: 3 of 3")));
    // Meanwhile the user searches and picks another section.
    w.find<QLineEdit>("SearchField")->setText(QStringLiteral("three"));
    ASSERT_TRUE(waitLong([&] { return w.find<QLabel>("SearchCount")->text() == "1 found"; }));
    w.main->setCurrentRow(1);
    EXPECT_EQ(rows().cell(1, 1), QStringLiteral("b"));

    w.click("btCheckCancel");
    ASSERT_TRUE(waitLong([&] { return !prompter.texts("message").empty(); }));
    EXPECT_EQ(prompter.texts("message"),
              std::vector<QString>{"The check was cancelled after 0 of 3 links."});
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(w.find<QAction>("mnCheckLinks")->isEnabled());
    EXPECT_EQ(server.requests.size(), 2) << "the third was never asked for";
}

TEST_F(LinkCheckWindow, FindDuplicatesListsTheCopiesAndDeletesTheChosenOnes) {
    writeFile("main.tex", {"[A]", "https://a.example/|First", "https://b.example/x|B", "[B]",
                           "HTTPS://A.EXAMPLE|Second", "https://b.example/X|other path"});
    Window& w = startActive();
    w.ConfirmDel->setChecked(false);
    prompter.dialogs = {[&](QDialog& d) {
        auto& list = static_cast<LinkListDialog&>(d);
        EXPECT_EQ(d.objectName(), "frDuplicates");
        EXPECT_EQ(rowsOf(list),
                  (std::vector<QStringList>{{"1", "A", "https://a.example/", "First"},
                                            {"1", "B", "HTTPS://A.EXAMPLE", "Second"}}));
        list.choose({1});
        press(d, "btDelete");
        EXPECT_EQ(list.rowCount(), 1);
        press(d, "btClose");
    }};
    w.click("mnFindDuplicates");
    EXPECT_TRUE(prompter.texts("confirm").empty()) << "the option turns the question off";
    EXPECT_EQ(links(1), Lines{"https://b.example/X|other path"});
    EXPECT_EQ(links(0).size(), 2u);
}

TEST_F(LinkCheckWindow, DeletingChosenCopiesAsksNamingThemAndNoKeepsThem) {
    writeFile("main.tex", {"[A]", "https://a.example/|First", "[B]", "https://a.example|Second",
                           "[C]", "HTTPS://A.example/|Third"});
    Window& w = startActive();
    prompter.confirms = {false, true};
    prompter.dialogs = {[&](QDialog& d) {
        auto& list = static_cast<LinkListDialog&>(d);
        list.choose({1, 2});
        press(d, "btDelete");
        EXPECT_EQ(list.rowCount(), 3) << "No keeps every copy";
        press(d, "btDelete");
        EXPECT_EQ(list.rowCount(), 1);
        press(d, "btClose");
    }};
    w.click("mnFindDuplicates");
    // Each copy by its section and title: the address is the same in all of them.
    const QString question = QStringLiteral(
        "Удалить описание «B: Second (https://a.example)\nC: Third (HTTPS://A.example/)» ?");
    EXPECT_EQ(prompter.texts("confirm"), (std::vector<QString>{question, question}));
    EXPECT_EQ(links(0), Lines{"https://a.example/|First"});
    EXPECT_TRUE(links(1).empty());
    EXPECT_TRUE(links(2).empty());
}

// The lists by keys alone: they open with their first row chosen, Delete deletes it
// after the usual question, and Delete with nothing chosen says so.
TEST_F(LinkCheckWindow, TheListsWorkByKeys) {
    writeFile("main.tex",
              {"[A]", at("/ok") + "|First", "local.htm|Here", "[B]", at("/ok") + "|Second"});
    Window& w = startActive();
    struct Case {
        const char* control;
        QString first;  // the first row's address
    };
    for (const Case& c : {Case{"mnFindDuplicates", QString::fromStdString(at("/ok"))},
                          Case{"btCheckLinks", "local.htm"}}) {
        prompter.clear();
        prompter.confirms = {true};
        bool seen = false;
        prompter.dialogs = {[&](QDialog& d) {
            seen = true;
            auto& list = static_cast<LinkListDialog&>(d);
            d.show();
            d.activateWindow();
            ASSERT_TRUE(waitFor([&] { return d.isActiveWindow(); }));
            ASSERT_EQ(list.chosenRows(), std::vector<int>{0}) << c.control;
            EXPECT_EQ(list.row(0)[c.control == std::string("btCheckLinks") ? 1 : 2], c.first);
            EXPECT_EQ(QApplication::focusWidget(), list.table());
            const int before = list.rowCount();
            pressKey(Qt::Key_Delete);
            EXPECT_EQ(list.rowCount(), before - 1) << c.control;
            list.choose({});
            pressKey(Qt::Key_Delete);
            EXPECT_EQ(list.rowCount(), before - 1);
            d.hide();
        }};
        w.selectSection(0);
        w.click(c.control);
        ASSERT_TRUE(waitLong([&] { return seen; }));
        EXPECT_EQ(prompter.texts("confirm").size(), 1u) << c.control;
        EXPECT_EQ(prompter.texts("message"),
                  std::vector<QString>{"No link is chosen: choose the links in the list first."});
    }
}

}  // namespace
}  // namespace mirel::test
