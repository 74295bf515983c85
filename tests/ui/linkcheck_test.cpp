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
    prompter.confirms = {true};
    prompter.dialogs = {[&](QDialog& d) {
        seen = true;
        auto& list = static_cast<LinkListDialog&>(d);
        EXPECT_EQ(d.objectName(), "frCheckResults");
        EXPECT_EQ(list.summary(), QStringLiteral("4 links: 1 failed, 1 moved, 1 not checked."));
        const QString moved = server.url(QStringLiteral("/new?a=1&b=2"));
        EXPECT_EQ(rowsOf(list),
                  (std::vector<QStringList>{
                      {"Links", QString::fromStdString(at("/gone")), "failed", "404", ""},
                      {"Links", QString::fromStdString(at("/old")), "moved", "301", moved},
                      {"Links", "page.htm", "not checked", "not http or https", ""}}));
        press(d, "btReplaceAll");
        list.choose({0});
        press(d, "btDelete");
        EXPECT_EQ(rowsOf(list), (std::vector<QStringList>{{"Links", "page.htm", "not checked",
                                                           "not http or https", ""}}));
        list.choose({0});
        press(d, "btOpen");
        press(d, "btClose");
    }};
    w.click("mnCheckLinks");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(w.find<QAction>("mnCheckLinks")->isEnabled()) << "one check at a time";
    ASSERT_TRUE(waitLong([&] { return seen; }));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(
        prompter.texts("confirm"),
        std::vector<QString>{"Удалить описание «" + QString::fromStdString(at("/gone")) + "» ?"});
    // The moved link's new address is outside text: stored as the page shows text.
    EXPECT_EQ(links(0),
              (Lines{at("/ok") + "|Fine", at("/new?a=1&b=2") + "|Old|kept", "page.htm|Local"}));
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{QUrl("page.htm")});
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
    const QString question =
        QStringLiteral("Удалить описание «https://a.example\nHTTPS://A.example/» ?");
    EXPECT_EQ(prompter.texts("confirm"), (std::vector<QString>{question, question}));
    EXPECT_EQ(links(0), Lines{"https://a.example/|First"});
    EXPECT_TRUE(links(1).empty());
    EXPECT_TRUE(links(2).empty());
}

}  // namespace
}  // namespace mirel::test
