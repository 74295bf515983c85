// The window's Sync and History, through their controls, with a bare remote and another
// program folder (another machine) beside the window's.
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <filesystem>

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/files/textfile.h"
#include "support/gitworld.h"
#include "sync/savecommit.h"
#include "sync/syncjobs.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/sync/historydialog.h"
#include "ui/sync/synccommands.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

const Lines kNews = {"[News]", "http://a.example/|A", "", "[Tools]", "http://t.example/|T", ""};

DialogAction typeLink(const QString& address, const QString& title) {
    return pressOk([=](QDialog& d) { static_cast<TfrNewAddr&>(d).setFields(address, title, {}); });
}

class WindowSync : public WindowTest {
protected:
    GitWorld world;
    std::string remote = world.bareRemote();
    std::string other;  // another machine's program folder

    void SetUp() override {
        writeFile("main.tex", kNews);
        syncInitJob(dir.path(), remote);
        other = world.folder("other");
        syncInitJob(other, remote);
    }
    // The other machine adds a link at the end of a section and syncs.
    void addElsewhere(const std::string& section, const std::string& line) {
        std::string text = readBytes(other + "main.tex");
        const std::size_t header = text.find("[" + section + "]\r\n");
        text.insert(text.find("\r\n\r\n", header) + 2, line + "\r\n");
        writeBytes(other + "main.tex", text);
        syncJob(other, false);
    }
    // Sync through the menu, waiting for it to end.
    void sync(Window& w) {
        w.click("mnSync");
        auto* item = w.find<QAction>("mnSync");
        ASSERT_TRUE(waitFor([item] { return item->isEnabled(); }));
    }
    std::string remoteCatalogue() {
        std::string out;
        world.git(remote, "show main:main.tex", &out);
        return out;
    }
    std::string lastMessage() {
        std::string out;
        world.git(dir.path(), "log -1 --format=%s", &out);
        return out;
    }
};

TEST_F(WindowSync, SyncTakesUnsavedEditsAlongAndShowsWhatCameIn) {
    addElsewhere("Tools", "http://elsewhere.example/|Elsewhere");
    Window& w = start();
    w.pageFileField()->setText(pathToQ(dir / "links.htm"));
    w.selectSection(0);
    w.LoadRazdel(-1);
    // A link typed into the window and not saved yet.
    prompter.dialogs.push_back(typeLink("http://typed.example/", "Typed"));
    w.click("btNew2");
    ASSERT_TRUE(w.document().unsaved() || w.form().isWindowModified());

    sync(w);
    EXPECT_TRUE(prompter.errors().empty()) << prompter.errors()[0].toStdString();
    const Lines both = {
        "[News]",  "http://a.example/|A", "http://typed.example/|Typed",         "",
        "[Tools]", "http://t.example/|T", "http://elsewhere.example/|Elsewhere", ""};
    EXPECT_EQ(fileText("main.tex"), crlf(both));
    EXPECT_EQ(remoteCatalogue(), crlf(both));
    EXPECT_EQ(links(1), (Lines{"http://t.example/|T", "http://elsewhere.example/|Elsewhere"}));
    EXPECT_TRUE(w.find<QLabel>("StatusText")->text().startsWith("Synced with " + toQ(remote)));
    EXPECT_FALSE(w.find<QLabel>("SyncProgress")->isVisible());
    // The page follows.
    ASSERT_TRUE(waitFor([this] { return exists(dir / "links.htm"); }));
    EXPECT_NE(fileText("links.htm").find("http://elsewhere.example/"), std::string::npos);
}

TEST_F(WindowSync, EditsMadeDuringASyncAreKeptAndMergedNeverReverted) {
    addElsewhere("News", "http://elsewhere.example/|Elsewhere");
    Window& w = start();
    w.selectSection(1);
    w.LoadRazdel(-1);
    w.click("mnSync");
    EXPECT_FALSE(w.find<QAction>("mnSync")->isEnabled()) << "one sync at a time";
    EXPECT_TRUE(w.find<QLabel>("SyncProgress")->isVisibleTo(&w.form()));
    // While it runs (its result lands on the window's thread, after this), a link is
    // added and the catalogue saved.
    prompter.dialogs.push_back(typeLink("http://during.example/", "During"));
    w.click("btNew2");
    w.click("sohoBitBtn3");
    auto* item = w.find<QAction>("mnSync");
    ASSERT_TRUE(waitFor([item] { return item->isEnabled(); }));
    EXPECT_TRUE(prompter.errors().empty()) << prompter.errors()[0].toStdString();

    const Lines merged = {
        "[News]",  "http://a.example/|A", "http://elsewhere.example/|Elsewhere", "",
        "[Tools]", "http://t.example/|T", "http://during.example/|During",       ""};
    EXPECT_EQ(fileText("main.tex"), crlf(merged));
    EXPECT_EQ(links(1), (Lines{"http://t.example/|T", "http://during.example/|During"}));
    // The edit is a version of its own on top of what came in; the next sync sends it.
    EXPECT_EQ(lastMessage(), "1 link added to Tools\n");
    sync(w);
    EXPECT_EQ(remoteCatalogue(), crlf(merged));
}

TEST_F(WindowSync, ASyncThatWouldRemoveMostLinksAsksFirst) {
    Lines many = {"[News]"};
    for (int i = 0; i < 12; ++i) many.push_back("http://n" + std::to_string(i) + ".example/|N");
    writeBytes(other + "main.tex", crlf(many));
    syncJob(other, false);
    syncJob(dir.path(), false);
    writeBytes(other + "main.tex", crlf({"[News]", "http://n0.example/|N"}));
    syncJob(other, false);
    Window& w = start();
    const std::string before = fileText("main.tex");

    prompter.confirms = {false};
    sync(w);
    ASSERT_EQ(prompter.texts("confirm").size(), 1u);
    EXPECT_EQ(prompter.texts("confirm")[0],
              "Syncing with " + toQ(remote) +
                  " would remove 11 of the 12 links here (more than a fifth). Go ahead?");
    EXPECT_EQ(fileText("main.tex"), before);
    EXPECT_EQ(w.find<QLabel>("StatusText")->text(), "Sync stopped: nothing was changed");

    prompter.confirms = {true};
    w.click("btSync");
    // The question again, answered Yes: the sync runs once more with the yes.
    ASSERT_TRUE(waitFor([this] { return links(0).size() == 1; }));
    EXPECT_EQ(fileText("main.tex"), crlf({"[News]", "http://n0.example/|N", ""}));
}

TEST_F(WindowSync, AFailedSyncSaysWhyAndKeepsEverything) {
    world.git(dir.path(),
              "remote set-url origin git://127.0.0.1:" + std::to_string(freePort()) + "/x.git");
    Window& w = start();
    const std::string before = fileText("main.tex");
    sync(w);
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(prompter.errors()[0].contains("cannot be reached"))
        << prompter.errors()[0].toStdString();
    EXPECT_EQ(fileText("main.tex"), before);
    EXPECT_TRUE(w.find<QLabel>("StatusText")->text().startsWith("Sync failed: "));
}

// [Sync] Interval minutes: the window syncs by itself, and a failure then only shows
// in the status bar.
TEST_F(WindowSync, EveryIntervalTheWindowSyncsQuietly) {
    writeFile("mirel.ini", {"[Sync]", "Interval=5"});
    addElsewhere("News", "http://elsewhere.example/|Elsewhere");
    Window& w = start();
    SyncCommands& sync = w.form().syncCommands();
    EXPECT_EQ(sync.intervalMinutes(), 5);
    sync.timerFired();
    ASSERT_TRUE(waitFor([this] { return links(0).size() == 2; }));
    EXPECT_EQ(links(0), (Lines{"http://a.example/|A", "http://elsewhere.example/|Elsewhere"}));

    world.git(dir.path(),
              "remote set-url origin git://127.0.0.1:" + std::to_string(freePort()) + "/x.git");
    sync.timerFired();
    auto* label = w.find<QLabel>("StatusText");
    ASSERT_TRUE(waitFor([label] { return label->text().startsWith("Sync failed: "); }));
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text.toStdString();
}

TEST_F(WindowSync, HistoryShowsWhatEachVersionChangedAndRestoresOne) {
    Window& w = start();
    w.selectSection(0);
    w.LoadRazdel(-1);
    prompter.dialogs.push_back(typeLink("http://x.example/", "X"));
    w.click("btNew2");
    w.click("sohoBitBtn3");
    w.selectSection(1);
    w.LoadRazdel(-1);
    prompter.dialogs.push_back(typeLink("http://y.example/", "Y"));
    w.click("btNew2");
    w.click("sohoBitBtn3");
    const std::string now = fileText("main.tex");

    // The list: newest first, with what each changed; the oldest brought back whole.
    QStringList messages;
    QString details;
    prompter.dialogs.push_back([&](QDialog& d) {
        auto* list = d.findChild<QTableWidget*>("HistoryList");
        for (int r = 0; r < list->rowCount(); ++r) messages << list->item(r, 3)->text();
        static_cast<TfrHistory&>(d).selectRow(1);
        details = d.findChild<QPlainTextEdit*>("HistoryDetails")->toPlainText();
        static_cast<TfrHistory&>(d).selectRow(list->rowCount() - 1);
        d.findChild<QPushButton*>("btRestoreVersion")->click();
    });
    prompter.confirms = {true};
    w.click("mnHistory");
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], "1 link added to Tools");
    EXPECT_EQ(messages[1], "1 link added to News");
    EXPECT_EQ(details, "1 link added\n[News]\n  + http://x.example/|X");
    EXPECT_EQ(fileText("main.tex"), crlf(kNews));
    EXPECT_EQ(fileText("main.tex.bak"), now);
    EXPECT_TRUE(lastMessage().starts_with("Restored the version "));
    // A restore is one step: undone, the catalogue is as before it.
    w.click("mnUndo");
    w.click("sohoBitBtn3");
    EXPECT_EQ(fileText("main.tex"), now);

    // Just one section of the oldest version: News loses x, Tools keeps y.
    prompter.dialogs.push_back([&](QDialog& d) {
        auto* list = d.findChild<QTableWidget*>("HistoryList");
        static_cast<TfrHistory&>(d).selectRow(list->rowCount() - 1);
        auto* section = d.findChild<QComboBox*>("HistorySection");
        section->setCurrentIndex(section->findText("News"));
        d.findChild<QPushButton*>("btRestoreSection")->click();
    });
    prompter.confirms = {true};
    w.click("mnHistory");
    EXPECT_EQ(fileText("main.tex"), crlf({"[News]", "http://a.example/|A", "", "[Tools]",
                                          "http://t.example/|T", "http://y.example/|Y", ""}));
    EXPECT_TRUE(prompter.errors().empty());
}

// Icons fetched on the other machine come in, and the page is written again with them;
// where both machines fetched one host's icon, one machine's two files are kept and
// the sync says so.
TEST_F(WindowSync, IconsThatCameInAreWrittenAndThePageFollows) {
    auto png = [](Qt::GlobalColor colour, int size) {
        QImage im(size, size, QImage::Format_ARGB32);
        im.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        im.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    auto fetched = [&](const std::string& folder, const Lines& stems, Qt::GlobalColor colour) {
        std::filesystem::create_directories(folder + "icons");
        for (const std::string& stem : stems)
            for (int size : {16, 32})
                writeBytes(folder + "icons/" + stem + "-" + std::to_string(size) + ".png",
                           png(colour, size));
        SaveCommitter(folder).commitNow();
    };
    fetched(other, {"a_2eexample", "t_2eexample"}, Qt::red);
    syncJob(other, false);
    fetched(dir.path(), {"t_2eexample"}, Qt::blue);
    Window& w = start();
    w.pageFileField()->setText(pathToQ(dir / "links.htm"));
    w.PageIcons->setChecked(true);

    sync(w);
    EXPECT_TRUE(prompter.errors().empty()) << prompter.errors()[0].toStdString();
    // The status line shows the first line, its tool tip all of them.
    const QStringList said = w.find<QLabel>("StatusText")->toolTip().split(QLatin1Char('\n'));
    ASSERT_EQ(said.size(), 2) << said.join('|').toStdString();
    EXPECT_EQ(said[1].toStdString(),
              "Icons fetched on both sides for 1 host: one of the two is kept, the other is in the "
              "history");
    for (const char* name : {"a_2eexample-16.png", "t_2eexample-16.png", "t_2eexample-32.png"}) {
        std::string kept;
        world.git(remote, std::string("show main:icons/") + name, &kept);
        EXPECT_EQ(fileText(std::string("icons/") + name), kept) << name;
    }
    ASSERT_TRUE(waitFor([this] { return exists(dir / "links.htm"); }));
    EXPECT_NE(fileText("links.htm").find("a.i-a_2eexample {background-image: url(data:"),
              std::string::npos);
}

// In Russian, what the sync says is Russian, every count in its own form.
TEST_F(WindowSync, InRussianTheReportIsRussian) {
    std::filesystem::copy_file(std::string(MIREL_SOURCE_DIR) + "/resources/russian.lng",
                               dir / "russian.lng");
    writeFile("mirel.ini", {"[Main]", "Language=russian.lng"});
    addElsewhere("News", "http://x.example/|X");
    addElsewhere("Tools", "http://y.example/|Y");
    Window& w = start();
    sync(w);
    // The language file became a version here: it went out with the merge.
    EXPECT_EQ(w.find<QLabel>("StatusText")->text().toStdString(),
              "Синхронизировано с " + remote + ": 2 ссылки добавлены; отправлены 2 версии");
}

}  // namespace
}  // namespace mirel::test
