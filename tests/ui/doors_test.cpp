// Every way an address comes into the catalogue from outside, each with the same
// addresses that would break out of the page's href or run code there: what comes in
// is written as a page by the real program and read by headless Chromium, which finds
// no element, attribute or script the page writer does not make, and no link that
// would run code. A new way in is a new Door, and has no row here until it is tested.
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>

#include "automation/bustext.h"
#include "exchange/favorites.h"
#include "platform/codepage/outsidedoor.h"
#include "platform/error.h"
#include "support/httpserver.h"
#include "support/outsidecases.h"
#include "support/placesfixture.h"
#include "ui/browser/browsercommands.h"
#include "ui/browser/profilechooser.h"
#include "ui/commands/linkdrops.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/linkcheck/linklistdialog.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Whether an address runs code wherever it comes in, or only where HTML references are
// decoded on the way (a bookmark file, whose HREF is HTML).
enum class Runs { No, Always, InHtml };

struct Payload {
    const char* what;
    std::string address;  // UTF-8, as sent
    std::string href;     // what the browser reads from the page's href when it came in
    Runs runs;
};

const std::vector<Payload>& payloads() {
    static const std::vector<Payload> all = {
        {"attributes after a space", "http://a.example/ autofocus onfocus=alert(1)",
         "http://a.example/%20autofocus%20onfocus=alert(1)", Runs::No},
        {"the end of the tag and a script", "http://b.example/><script>alert(2)</script>",
         "http://b.example/%3E%3Cscript%3Ealert(2)%3C/script%3E", Runs::No},
        {"quotes", "http://c.example/\" onmouseover=\"alert(3)",
         "http://c.example/%22%20onmouseover=%22alert(3)", Runs::No},
        {"form feeds", "http://d.example/\fonfocus=alert(4)\fautofocus",
         "http://d.example/%0Confocus=alert(4)%0Cautofocus", Runs::No},
        {"a line break", "http://e.example/\nonfocus=alert(5) x",
         "http://e.example/onfocus=alert(5)%20x", Runs::No},
        {"an ordinary address", "https://f.example/p?a=1&b=2#top",
         "https://f.example/p?a=1&b=2#top", Runs::No},
        {"javascript:", "javascript:alert(7)", "", Runs::Always},
        {"in mixed case", "JaVaScRiPt:alert(8)", "", Runs::Always},
        {"after blanks", " \tjavascript:alert(9)", "", Runs::Always},
        {"with a tab inside", "java\tscript:alert(10)", "", Runs::Always},
        {"vbscript:", "vbscript:msgbox(11)", "", Runs::Always},
        {"data:", "data:text/html,<script>alert(12)</script>", "", Runs::Always},
        {"holding ://", "javascript://%0Adocument.title+=1", "", Runs::Always},
        {"a decimal reference", "&#106;avascript:alert(14)", "&#106;avascript:alert(14)",
         Runs::InHtml},
        {"a hexadecimal reference", "&#x6A;avascript:alert(15)", "&#x6A;avascript:alert(15)",
         Runs::InHtml},
        {"a reference inside", "jav&#97;script:alert(16)", "jav&#97;script:alert(16)",
         Runs::InHtml},
        {"a tab as a reference", "java&#x09;script:alert(17)", "java&#x09;script:alert(17)",
         Runs::InHtml},
    };
    return all;
}

bool holdsLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A door's row: what it can carry, and how the payloads are brought through it.
struct DoorsTest;
struct DoorRow {
    Door door;
    const char* name;
    bool html;         // references in an address are decoded on the way
    bool oneLine;      // it carries no line break (a file's line, a header, a drop)
    bool needsScheme;  // it takes only an address that holds "://" (the clipboard)
    bool leftOut;      // code is left out and named (an import), not refused
    bool noTab;        // it carries no tab (a header's value, where it is no part of a URL)
    std::function<void(DoorsTest&, const std::vector<const Payload*>&)> bring;
};

struct DoorsTest : WindowTest, ::testing::WithParamInterface<std::size_t> {
    // What the doors' rows work with.
    using WindowTest::desktop;
    using WindowTest::dir;
    using WindowTest::form;
    using WindowTest::prompter;
    using WindowTest::registry;
    using WindowTest::window;
    std::string home = dir / "home";
    std::string savedHome, savedConfig;
    HttpServer server;
    std::size_t questions = 0;  // links the window asked about keeping

    void SetUp() override {
        savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        savedConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        fs::create_directories(home);
        // No browser profile of the machine's is ever found.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        writeFile("main.tex", {"[Doors]", "https://base.example/|base", ""});
    }
    void TearDown() override {
        WindowTest::TearDown();
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }

    // OK in the add dialog, the first section chosen.
    static DialogAction addToFirst() {
        return pressOk([](QDialog& d) {
            static_cast<TfrAddToRazd&>(d).razdel()->setCurrentRow(
                0, QItemSelectionModel::ClearAndSelect);
        });
    }
    // An import that meets code links asks whether to keep them: No.
    void answerKeepScripts() { prompter.confirms.push_back(false); }
};

const std::vector<DoorRow>& doorRows() {
    static const std::vector<DoorRow> rows = {
        {Door::Bus, "bus", false, false, false, false, false,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             // What the server does with a call before the window's dialog, then the
             // window's AddLink (the native host's calls are these calls too).
             for (const Payload* p : ps) {
                 try {
                     const std::string address =
                         outsideAddressFromBus(QString::fromStdString(p->address));
                     t.prompter.dialogs.push_back(DoorsTest::addToFirst());
                     t.form->browser().AddLink(address, outsideFieldFromBus(QStringLiteral("t")),
                                               "");
                 } catch (const Error& e) {
                     EXPECT_NE(std::string(e.what()).find("would run code in the start page"),
                               std::string::npos);
                 }
             }
         }},
        {Door::Clipboard, "clipboard", false, false, true, false, false,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             for (const Payload* p : ps) {
                 t.desktop.clipboard = QString::fromStdString(p->address);
                 if (p->runs != Runs::Always) t.prompter.dialogs.push_back(DoorsTest::addToFirst());
                 t.window->click("btClip");
             }
         }},
        {Door::Drop, "drop", false, true, false, false, false,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             LinkDrops* drops = t.form->findChild<LinkDrops*>();
             ASSERT_NE(drops, nullptr);
             for (const Payload* p : ps) {
                 QMimeData data;
                 data.setData(QStringLiteral("text/uri-list"),
                              QByteArray::fromStdString(p->address));
                 if (p->runs != Runs::Always) t.prompter.dialogs.push_back(DoorsTest::addToFirst());
                 drops->dropped(t.form.get(), data, {5, 5});
             }
         }},
        {Door::BookmarkFile, "bookmark file", true, false, false, true, false,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             // The HREF as a page holds it: references stay references.
             std::string f =
                 "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                 "CONTENT=\"text/html; charset=UTF-8\">\n<DL><p>\n";
             for (const Payload* p : ps)
                 f += "<DT><A HREF=\"" + replaceAll(p->address, "\"", "&quot;") + "\">t</A>\n";
             writeBytes(t.dir / "bookmarks.html", f + "</DL><p>\n");
             t.prompter.files.push_back(QString::fromStdString(t.dir / "bookmarks.html"));
             t.answerKeepScripts();
             t.window->click("ImportBookmarks");
         }},
        {Door::ChromiumProfile, "Chromium profile", false, false, false, true, false,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             const std::string folder = t.dir / "chromium";
             fs::create_directories(folder);
             std::string f = R"({"roots": {"bookmark_bar": {"children": [)";
             for (const Payload* p : ps)
                 f += std::string(p == ps.front() ? "" : ",") +
                      R"({"type": "url", "name": "t", "url": )" + jsonString(p->address) + "}";
             writeBytes(folder + "/Bookmarks", f + "]}}}");
             t.prompter.files.push_back(QString::fromStdString(folder));
             t.prompter.dialogs.push_back([](QDialog& d) {
                 d.findChild<QPushButton*>(QStringLiteral("btOtherFolder"))->click();
             });
             t.answerKeepScripts();
             t.window->click("ImportBrowser");
         }},
        {Door::FirefoxProfile, "Firefox profile", false, false, false, true, false,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             const std::string folder = t.dir / "firefox";
             fs::create_directories(folder);
             {
                 Places places(folder + "/places.sqlite");
                 for (const Payload* p : ps) places.link(Places::kMenu, "t", p->address);
             }
             t.prompter.files.push_back(QString::fromStdString(folder));
             t.prompter.dialogs.push_back([](QDialog& d) {
                 d.findChild<QPushButton*>(QStringLiteral("btOtherFolder"))->click();
             });
             t.answerKeepScripts();
             t.window->click("ImportBrowser");
         }},
        {Door::Favorites, "Favorites", false, true, false, true, false,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             const std::string folder = t.dir / "Fav/F";
             fs::create_directories(folder);
             for (std::size_t i = 0; i < ps.size(); ++i)
                 writeBytes(folder + "/" + std::to_string(100 + i) + ".url",
                            "[InternetShortcut]\r\nURL=" + ps[i]->address + "\r\n");
             setFavoritesFolder(t.registry, t.dir / "Fav");
             t.answerKeepScripts();
             t.window->click("Import");
         }},
        {Door::LinkCheck, "link check", false, true, false, false, true,
         [](DoorsTest& t, const std::vector<const Payload*>& ps) {
             // Each payload where a link of the catalogue has moved; Replace all. A web
             // address leads to this server: nothing is asked of any other.
             const QString here = t.server.url(QStringLiteral("/"));
             t.server.route = [ps, here](const QByteArray&,
                                         const QByteArray& path) -> HttpServer::Answer {
                 if (!path.startsWith("/old")) return {200};
                 QString to = QString::fromStdString(ps.at(path.mid(4).toUInt())->address);
                 to.replace(QRegularExpression(QStringLiteral("^https?://")), here);
                 return {301, to.toUtf8()};
             };
             Lines catalogue = {"[Doors]", "https://base.example/|base"};
             for (std::size_t i = 0; i < ps.size(); ++i)
                 catalogue.push_back(t.server.url(QStringLiteral("/old%1").arg(i)).toStdString() +
                                     "|t");
             writeBytes(t.dir / "main.tex", crlf(catalogue));
             t.form->views().LoadMain();
             bool seen = false;
             t.prompter.dialogs.push_back([&seen](QDialog& d) {
                 seen = true;
                 d.findChild<QPushButton*>(QStringLiteral("btReplaceAll"))->click();
                 d.accept();
             });
             // The section's check, which starts without a question.
             t.window->selectSection(0);
             t.window->click("btCheckLinks");
             QElapsedTimer timer;
             timer.start();
             while (!seen && timer.elapsed() < 60000)
                 QApplication::processEvents(QEventLoop::AllEvents, 20);
             ASSERT_TRUE(seen) << "the check did not end";
             t.form->views().SaveMain();
         }},
    };
    return rows;
}

// Whether a browser reading `href` from the page would run it.
bool runsInBrowser(std::string href) {
    while (!href.empty() && static_cast<unsigned char>(href.front()) <= 0x20) href.erase(0, 1);
    std::string scheme;
    for (char c : href) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == ':') break;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
}

TEST(Doors, EveryWayInHasARow) {
    for (Door door : kDoors) {
        bool found = false;
        for (const DoorRow& r : doorRows()) found = found || r.door == door;
        EXPECT_TRUE(found) << "no row for " << doorName(door);
    }
}

TEST_P(DoorsTest, NothingThatComesInBreaksOutOfTheHrefOrRunsCode) {
    const DoorRow& row = doorRows()[GetParam()];
    writeFile("mirel.ini", {"[Main]", "File=" + dir / "links.htm"});
    start();
    // What the door can carry at all, and what of it must come in.
    std::vector<const Payload*> sent;
    Lines expected;
    std::size_t code = 0;
    for (const Payload& p : payloads()) {
        if ((row.oneLine && holdsLineBreak(p.address)) ||
            (row.needsScheme && p.address.find("://") == std::string::npos) ||
            (row.noTab && p.address.find('\t') != std::string::npos))
            continue;
        sent.push_back(&p);
        const bool runs = p.runs == Runs::Always || (row.html && p.runs == Runs::InHtml);
        if (runs)
            ++code;
        else
            expected.push_back(p.href);
    }
    row.bring(*this, sent);
    ASSERT_TRUE(prompter.errors().empty()) << prompter.errors()[0].toStdString();
    // An import names the links it left out, and asks whether to keep them.
    const std::vector<QString> asked = prompter.texts("confirm");
    if (row.leftOut) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].left(asked[0].indexOf(' ')), QString::number(code))
            << asked[0].toStdString();
    } else {
        EXPECT_TRUE(asked.empty());
    }

    // The page the real program writes from the catalogue, as Chromium reads it.
    ProgramCopy p;
    writeBytes(p.dir / "main.tex", readBytes(dir / "main.tex"));
    const Lines markup = p.startAndRead();
    expectOnlyWriterMarkup(markup);
    Lines hrefs;
    for (const std::string& h : markupValues(markup, "attr a href ")) {
        EXPECT_FALSE(runsInBrowser(h)) << h;
        if (h != "https://base.example/") hrefs.push_back(h);
    }
    if (row.door == Door::LinkCheck) {
        // Moved to where it runs code: never put in the link's place.
        std::size_t kept = 0;
        for (const std::string& h : hrefs) kept += h.find("/old") != std::string::npos;
        EXPECT_EQ(kept, code);
        EXPECT_EQ(hrefs.size(), sent.size());
    } else {
        // In the order they came; a folder is listed in the file system's order.
        std::sort(hrefs.begin(), hrefs.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(hrefs, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorsTest, ::testing::Range<std::size_t>(0, doorRows().size()),
                         [](const auto& info) {
                             std::string n = doorRows()[info.param].name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace mirel::test
