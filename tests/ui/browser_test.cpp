// Links from outside the window's editing commands: the clipboard, the add-to-section
// dialog, deleting an address everywhere, the start page and the context-menu keys.
#include <unistd.h>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cstdlib>
#include <filesystem>

#include "platform/error.h"
#include "support/outsidecases.h"
#include "ui/browser/browsercommands.h"
#include "ui/browser/browserhooks.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/uitext.h"

#include "uifixture.h"

namespace mirel::test {
namespace {

TfrAddToRazd& addDialog(QDialog& d) { return static_cast<TfrAddToRazd&>(d); }

// OK in the add-to-section dialog with the section at `row` chosen (-1: none).
DialogAction chooseSection(int row, const std::function<void(TfrAddToRazd&)>& edit = {}) {
    return pressOk([=](QDialog& d) {
        TfrAddToRazd& a = addDialog(d);
        if (row >= 0)
            a.razdel()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        else
            a.razdel()->clearSelection();
        if (edit) edit(a);
    });
}

struct Browser : WindowTest {
    std::string page = dir / "links.htm";
    void SetUp() override {
        writeFile("main.tex",
                  {"[News]", "http://a/|A", "", "[Empty]", "", "[Tools]", "http://t/|T|tool"});
        writeFile("mirel.ini", {"[Main]", "File=" + page});
    }
    std::vector<std::string> savedCatalogue() { return lines(fileText("main.tex")); }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::string line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        return out;
    }
};

struct ClipCase {
    QString clipboard;
    bool offered;
    // The address the dialog offers: as a browser reads it, blanks at the ends and
    // line breaks dropped, spaces and markup characters as %XX.
    QString address = QString();
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << shownAs(c.clipboard.toStdString()); }

class FromClipboard : public Browser, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(FromClipboard, OffersTextHoldingASchemeSeparatorAsAnAddressAndIgnoresTheRest) {
    Window& w = start();
    desktop.clipboard = GetParam().clipboard;
    QString offered;
    prompter.dialogs.push_back(
        pressCancel([&](QDialog& d) { offered = addDialog(d).adr()->text(); }));
    w.click("btClip");
    if (GetParam().offered) {
        EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frAddToRazd"});
        EXPECT_EQ(offered, GetParam().address);
    } else {
        EXPECT_TRUE(prompter.shown.empty());
        prompter.dialogs.clear();
    }
    EXPECT_EQ(links(0), std::vector<std::string>{"http://a/|A"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromClipboard,
    ::testing::Values(ClipCase{"", false}, ClipCase{"www.example.org", false},
                      ClipCase{"http:/x", false}, ClipCase{"x://y", true, "x://y"},
                      ClipCase{"  see http://b/ here ", true, "see%20http://b/%20here"},
                      ClipCase{"http://b/\nsecond line", true, "http://b/second%20line"},
                      ClipCase{"http://b/?q=<b>\"x\"&y", true, "http://b/?q=%3Cb%3E%22x%22&y"}));

// Whatever put an address on the clipboard, the page made from it holds no element or
// attribute of its own.
TEST_F(Browser, AddressesFromTheClipboardAreOnlyAddressesOnThePage) {
    Window& w = start();
    std::vector<std::string> hrefs = {"http://a/"};
    for (const OutsideAddress& a : outsideAddresses()) {
        if (a.address.find("://") == std::string::npos) continue;
        desktop.clipboard = QString::fromStdString(a.address);
        prompter.dialogs.push_back(chooseSection(0));
        w.click("btClip");
        hrefs.push_back(a.href);
    }
    w.click("btStart");
    ASSERT_TRUE(waitFor([&] { return exists(page); }));
    const std::vector<std::string> markup = browserMarkup({page}).at(0);
    expectOnlyWriterMarkup(markup);
    const std::vector<std::string> all = markupValues(markup, "attr a href ");
    ASSERT_GE(all.size(), hrefs.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + hrefs.size()), hrefs);
}

// A link from the browser arrives stored as text: the dialog shows it as stored, with
// the references of markup characters visible (the window stores what it shows, and
// a user may type markup on purpose), and OK keeps those very bytes.
TEST_F(Browser, TheAddDialogShowsOutsideTextAsStoredAndKeepsIt) {
    start();
    QString address, title;
    prompter.dialogs.push_back(chooseSection(0, [&](TfrAddToRazd& a) {
        address = a.adr()->text();
        title = a.opis()->text();
    }));
    form->browser().AddLink("http://x/%22%3E", "&lt;img src=x&gt; caf&#233; &#124; &amp;", "");
    EXPECT_EQ(address, "http://x/%22%3E");
    EXPECT_EQ(title, QString::fromUtf8("&lt;img src=x&gt; caf\xc3\xa9 | &amp;"));
    EXPECT_EQ(links(0).back(), "http://x/%22%3E|&lt;img src=x&gt; caf&#233; &#124; &amp;");
}

TEST_F(Browser, AddToTheChosenSectionSelectsItAndWritesTheCatalogue) {
    Window& w = start();
    desktop.clipboard = "http://new/";
    QStringList listed;
    int preselected = -2;
    prompter.dialogs.push_back(pressOk([&](QDialog& d) {
        TfrAddToRazd& a = addDialog(d);
        for (int i = 0; i < a.razdel()->count(); ++i) listed << a.razdel()->item(i)->text();
        preselected = a.selectedSection();
        a.razdel()->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(a.opis()->text(), "");
        EXPECT_EQ(a.rem()->text(), "");
        a.opis()->setText("New one");
        a.rem()->setText("typed");
    }));
    w.click("btClip");
    EXPECT_EQ(listed, (QStringList{"News", "Empty", "Tools"}));
    EXPECT_EQ(preselected, 0) << "the window's selected section";
    EXPECT_EQ(w.selectedSection(), 2);
    EXPECT_EQ(links(2),
              (std::vector<std::string>{"http://t/|T|tool", "http://new/|New one|typed"}));
    EXPECT_EQ(rows().row(2), (GridRows::Row{"http://new/", "New one", "typed"}));
    EXPECT_EQ(savedCatalogue(),
              (std::vector<std::string>{"[News]", "http://a/|A", "", "[Empty]", "", "[Tools]",
                                        "http://t/|T|tool", "http://new/|New one|typed", ""}));
    EXPECT_FALSE(exists(page)) << "adding from the clipboard writes no page";
}

// Several copies of the program may run, each on a catalogue of its own; the caller
// hears whether the link was stored, and how many were deleted.
TEST_F(Browser, TheAddDialogNamesItsCatalogueAndTheCallerHearsWhatWasDone) {
    start();
    QString caption;
    prompter.dialogs.push_back(pressCancel([&](QDialog& d) { caption = d.windowTitle(); }));
    EXPECT_FALSE(form->browser().AddLink("http://x/", "X", ""));
    EXPECT_EQ(caption, QStringLiteral("Добавить в раздел: ") + pathToQ(dir / "main.tex"));
    prompter.dialogs.push_back(chooseSection(-1));
    EXPECT_FALSE(form->browser().AddLink("http://x/", "X", ""));
    prompter.dialogs.push_back(chooseSection(0));
    EXPECT_TRUE(form->browser().AddLink("http://x/", "X", ""));
    prompter.dialogs.push_back(chooseSection(2));
    EXPECT_TRUE(form->browser().AddLink("HTTP://X/", "X", ""));
    prompter.confirms = {true, false, true};
    EXPECT_EQ(form->browser().DelLink("http://x/"), 1);
    prompter.confirms = {false};
    EXPECT_EQ(form->browser().DelLink("http://x/"), 0);
}

TEST_F(Browser, AddToASectionWithoutLinksKeepsItsEmptyRowInFront) {
    Window& w = start();
    desktop.clipboard = "http://e/";
    prompter.dialogs.push_back(chooseSection(1));
    w.click("btClip");
    EXPECT_EQ(links(1), (std::vector<std::string>{"|", "http://e/|"}));
}

TEST_F(Browser, TheSameAddressTwiceGivesTwoLines) {
    Window& w = start();
    desktop.clipboard = "http://a/";
    prompter.dialogs.push_back(chooseSection(0));
    w.click("btClip");
    prompter.dialogs.push_back(chooseSection(0));
    w.click("btClip");
    EXPECT_EQ(links(0), (std::vector<std::string>{"http://a/|A", "http://a/|", "http://a/|"}));
}

TEST_F(Browser, CancelOrNoSectionChosenChangesNothing) {
    Window& w = start();
    const std::string before = fileText("main.tex");
    desktop.clipboard = "http://x/";
    prompter.dialogs.push_back(pressCancel());
    w.click("btClip");
    prompter.dialogs.push_back(chooseSection(-1));
    w.click("btClip");
    // Nothing selected in the window: the dialog opens with nothing chosen.
    w.selectSection(-1);
    bool noneChosen = false;
    prompter.dialogs.push_back(pressOk(
        [&](QDialog& d) { noneChosen = addDialog(d).razdel()->selectedItems().isEmpty(); }));
    w.click("btClip");
    EXPECT_TRUE(noneChosen);
    EXPECT_EQ(links(0), std::vector<std::string>{"http://a/|A"});
    EXPECT_EQ(fileText("main.tex"), before);
}

TEST_F(Browser, AddKeepsWhatIsTypedInTheGridOfTheSectionShownBefore) {
    Window& w = startActive();
    w.grid->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.grid->hasFocus(); }));
    rows().setCell(1, 2, "typed");
    desktop.clipboard = "http://n/";
    prompter.dialogs.push_back(chooseSection(2));
    w.click("btClip");
    EXPECT_EQ(links(0), std::vector<std::string>{"http://a/|typed"});
}

// Every occurrence is offered in catalogue order; capitals match, a trailing slash
// does not.
TEST_F(Browser, DelLinkAsksForEachOccurrenceAndDeletesTheConfirmedOnes) {
    writeFile("main.tex", {"[News]", "HTTP://X/|1", "http://x/|2", "http://x|3", "", "[Tools]",
                           "http://x/|4", "|http://x/", ""});
    Window& w = start();
    prompter.confirms = {false, true, true, true};
    form->browser().DelLink("http://x/");
    const QString news = "Delete \n\rhttp://x/\n\rfrom News";
    const QString tools = "Delete \n\rhttp://x/\n\rfrom Tools";
    EXPECT_EQ(prompter.texts("confirm"), (std::vector<QString>{news, news, tools, tools}));
    EXPECT_EQ(savedCatalogue(),
              (std::vector<std::string>{"[News]", "HTTP://X/|1", "http://x|3", "", "[Tools]", ""}));
    EXPECT_TRUE(exists(page));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(prompter.errors().empty());
}

// Nothing deleted, nothing changed: a thousand such calls write nothing at all.
TEST_F(Browser, DelLinkOfAMissingAddressAsksNothingAndWritesNothing) {
    Window& w = start();
    w.zag->setText("unsaved heading");
    std::filesystem::remove(dir / "main.tex");
    EXPECT_EQ(form->browser().DelLink("http://missing/"), 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(exists(page));
    EXPECT_FALSE(exists(dir / "main.tex"));
    EXPECT_EQ(w.zag->text(), "unsaved heading") << "the window did not read its files anew";
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.find<QLabel>("StatusText")->text(),
              QStringLiteral("Not in Tabrook: http://missing/"));
    // One that is there but kept is no missing one.
    prompter.confirms = {false};
    form->browser().DelLink("http://a/");
    EXPECT_EQ(w.find<QLabel>("StatusText")->text(), QStringLiteral("Links deleted: 0"));
}

// The caller hears of the failure; the confirmed deletion is kept and the window,
// hidden while the page was written, comes back.
TEST_F(Browser, DelLinkWithAPageThatCannotBeWrittenThrowsButKeepsTheDeletion) {
    const std::string badPage = dir / "no-folder/links.htm";
    writeFile("mirel.ini", {"[Main]", "File=" + badPage});
    Window& w = start();
    prompter.confirms = {true};
    try {
        form->browser().DelLink("http://a/");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file " + badPage + ": No such file or directory");
    }
    EXPECT_TRUE(prompter.errors().empty()) << "the error is the caller's, not the window's";
    EXPECT_EQ(savedCatalogue()[1], "");
    EXPECT_TRUE(w.isVisible());
}

// "Set as start page" in a home of the test's own: the profiles ticked get the page,
// a running Chromium is said and left alone, and the old browser's value is written.
struct StartPage : Browser {
    std::string home = dir / "home";
    std::string config = dir / "home/.config";
    std::string savedHome, savedConfig;
    void SetUp() override {
        Browser::SetUp();
        savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        savedConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        std::filesystem::create_directories(home + "/.mozilla/firefox/a.default");
        writeBytes(home + "/.mozilla/firefox/profiles.ini",
                   "[Profile0]\nName=default\nIsRelative=1\nPath=a.default\nDefault=1\n");
        for (const char* browser : {"chromium", "google-chrome"}) {
            std::filesystem::create_directories(config + "/" + browser + "/Default");
            writeBytes(config + "/" + browser + "/Default/Preferences", "{}");
        }
        // Chromium runs; Google Chrome does not.
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        std::filesystem::create_symlink(std::string(host) + "-" + std::to_string(getpid()),
                                        config + "/chromium/SingletonLock");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override {
        WindowTest::TearDown();
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }
    Window& open() {
        Window& w = start();
        form->browserHooks().setPolicyPlaces({});
        return w;
    }
    std::string userJs() {
        const std::string f = home + "/.mozilla/firefox/a.default/user.js";
        return exists(f) ? readBytes(f) : std::string();
    }
    std::string prefs(const char* browser) {
        return readBytes(config + "/" + browser + "/Default/Preferences");
    }
};

TEST_F(StartPage, TheTickedProfilesGetThePageAndARunningChromiumIsSaid) {
    Window& w = open();
    const std::string url = "file://" + page;
    prompter.dialogs = {pressOk([](QDialog& d) {
        QListWidget* list = d.findChild<QListWidget*>(QStringLiteral("profiles"));
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    })};
    w.click("mnSetStart");
    EXPECT_EQ(registry.readString(Hive::CurrentUser, kStartPageKey, "Tabrook"), url);
    EXPECT_NE(userJs().find("user_pref(\"browser.startup.homepage\", \"" + url + "\");"),
              std::string::npos);
    EXPECT_EQ(prefs("chromium"), "{}");
    EXPECT_NE(prefs("google-chrome").find("\"startup_urls\":[\"" + url + "\"]"), std::string::npos);
    EXPECT_EQ(w.find<QLabel>("StatusText")->text(),
              QString::fromStdString("Start page set for Firefox: default (default), Google "
                                     "Chrome: Default (default) (the page " +
                                     page + "): each shows it at its next start"));
    ASSERT_EQ(prompter.texts("message").size(), 1u);
    EXPECT_EQ(prompter.texts("message")[0],
              "The start page was not set for:\n\nChromium: Default (default): Chromium is "
              "running and writes its settings back when it ends. Close it, then choose Set as "
              "start page again.");
}

TEST_F(StartPage, CancelOrNothingTickedSetsNothingInAnyBrowser) {
    Window& w = open();
    prompter.dialogs = {pressCancel()};
    w.click("mnSetStart");
    EXPECT_EQ(registry.readString(Hive::CurrentUser, kStartPageKey, "Tabrook"), std::nullopt);
    EXPECT_EQ(userJs(), "");

    prompter.dialogs = {pressOk([](QDialog& d) {
        QListWidget* list = d.findChild<QListWidget*>(QStringLiteral("profiles"));
        for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
    })};
    w.click("mnSetStart");
    EXPECT_EQ(userJs(), "");
    EXPECT_EQ(prefs("google-chrome"), "{}");
    EXPECT_EQ(
        w.find<QLabel>("StatusText")->text(),
        QString::fromStdString("Start page set for no browser profile (the page " + page + ")"));
    EXPECT_TRUE(prompter.texts("message").empty());
}

TEST_F(Browser, SetStartPageStoresTheFileUrlOfThePage) {
    Window& w = start();
    struct Case {
        std::string path;
        std::string url;
    };
    for (const Case& c :
         {Case{"/home/u/links.htm", "file:///home/u/links.htm"},
          Case{"/home/u/my links/\xd0\xb4.htm", "file:///home/u/my%20links/%D0%B4.htm"}}) {
        w.pageFileField()->setText(QString::fromStdString(c.path));
        form->browserHooks().SetIEStartPage(c.path);
        EXPECT_EQ(registry.readString(Hive::CurrentUser, kStartPageKey, "Tabrook"), c.url);
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Browser, ContextMenuKeysAreWrittenWhenMissingAndOtherwiseLeftAlone) {
    registry.writeString(Hive::CurrentUser, kMenuExtDelKey, "", "/old/place/del_from_TB.htm");
    start();
    EXPECT_EQ(registry.readString(Hive::CurrentUser, kMenuExtAddKey, ""), dir / "add_to_TB.htm");
    EXPECT_EQ(registry.readDword(Hive::CurrentUser, kMenuExtAddKey, "contexts"), 34u);
    EXPECT_EQ(registry.readString(Hive::CurrentUser, kMenuExtDelKey, ""),
              "/old/place/del_from_TB.htm");
    EXPECT_EQ(registry.readDword(Hive::CurrentUser, kMenuExtDelKey, "contexts"), std::nullopt);
}

TEST_F(Browser, AnUnwritableRegistryIsReportedAndTheWindowStillOpens) {
    std::filesystem::create_directories(registry.path());  // a folder where the file goes
    Window& w = start();
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(prompter.errors()[0].startsWith("Failed to create key"))
        << prompter.errors()[0].toStdString();
    EXPECT_EQ(w.main->count(), 3);
}

TEST_F(Browser, HelpMenuAndAboutButton) {
    Window& w = start();
    prompter.dialogs.push_back(pressCancel());
    w.click("btAbout");
    prompter.dialogs.push_back(pressCancel());
    w.click("mnAbout");
    EXPECT_EQ(prompter.texts("dialog"), (std::vector<QString>{"frAbout", "frAbout"}));
    for (const char* item : {"mnHelp", "mnHome", "mnAutor"}) w.click(item);
    ASSERT_EQ(desktop.opened.size(), 3u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(QString::fromStdString(dir / "help.html")));
    EXPECT_EQ(desktop.opened[1].toString(), "https://mirel.example.org/");
    EXPECT_TRUE(desktop.opened[2].toString().startsWith(
        "mailto:tabrook@mirel.example.org?Subject=Tabrook"));
    EXPECT_EQ(w.find<QWidget>("btAbout")->toolTip(), "About");
}

}  // namespace
}  // namespace mirel::test
