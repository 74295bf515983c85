// The browsers' own bookmark stores: Firefox profiles (places.sqlite, made here with
// SQLite in the schema Firefox uses) and Chromium profiles (the JSON "Bookmarks").
#include "exchange/browserprofiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "catalogue/document.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "support/placesfixture.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::TempDir;

std::string cp(std::string_view utf8) { return CodePage::active().fromFileName(utf8); }

Lines flat(const CatalogueDocument& doc) {
    Lines out;
    for (const auto& s : doc.sections()) {
        out.push_back("[" + s.entry + "]");
        out.insert(out.end(), s.links.begin(), s.links.end());
    }
    return out;
}

// ---------------------------------------------------------------- Firefox fixtures

using test::Places;

const Lines kFirefoxSections = {
    "[Bookmarks]",
    "https://www.example.org/start|Start &amp; go",
    "https://www.example.org/later|Later &#128512;",
    "[Reading]",
    "https://news.example.com/?a=1&b=2|Caf&#233; &lt;news&gt;",
    "https://news.example.com/weather|Weather &#124; today",
    "[Reading / Novels]",
    cp("https://books.example.net/tolstoy|Война и мир"),
    "[Empty]",
    "[Bookmarks Toolbar]",
    "https://www.example.org/start|Start &amp; go",
    "[Other Bookmarks]",
    "https://other.example/|&lt;img src=x onerror=alert(1)&gt;",
};

// Every file of a folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, long long>> snapshot(const std::string& folder) {
    std::map<std::string, std::pair<std::string, long long>> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        struct stat st {};
        stat(e.path().c_str(), &st);
        out[e.path().filename()] = {test::readBytes(e.path()),
                                    st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

// Runs `body` in a child process; returns once it called `ready()`. The child then
// waits until the parent ends (or destroys) this object, and exits without any
// cleaning up: what it holds open stays as a running or crashed browser leaves it.
class Child {
public:
    explicit Child(const std::function<void()>& body, bool holdOn) {
        int up[2], down[2];
        EXPECT_EQ(pipe(up), 0);
        EXPECT_EQ(pipe(down), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            body();
            char c = 1;
            if (write(up[1], &c, 1) != 1) _exit(2);
            if (holdOn) (void)!read(down[0], &c, 1);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        close(up[1]);
        close(down[0]);
        hold_ = down[1];
        char c = 0;
        EXPECT_EQ(read(up[0], &c, 1), 1) << "the child did not get ready";
        close(up[0]);
        if (!holdOn) finish();
    }
    ~Child() { finish(); }
    void finish() {
        if (hold_ >= 0) close(hold_);
        hold_ = -1;
        if (pid_ > 0) {
            int st = 0;
            waitpid(pid_, &st, 0);
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the child failed";
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
};

class BrowserProfiles : public ::testing::Test {
protected:
    void load(const Lines& lines) {
        test::writeBytes(dir / "main.tex", test::crlf(lines));
        doc.LoadRazdels();
    }
    std::string profile(const std::string& name) {
        std::string p = dir / name;
        fs::create_directories(p);
        return p;
    }
    // Imports twice: the second adds nothing.
    Lines importTwice(const std::string& folder) {
        const BrowserProfile p = profileInFolder(folder);
        importBrowserProfile(p, doc);
        Lines first = flat(doc);
        importBrowserProfile(p, doc);
        EXPECT_EQ(flat(doc), first) << "the second import added something";
        EXPECT_EQ(doc.sectionNames().size(), doc.sections().size());
        return first;
    }
    TempDir dir;
    CatalogueDocument doc{dir.path()};
};

TEST_F(BrowserProfiles, FirefoxProfilesImportFolderByFolderAndAreLeftAsTheyWere) {
    struct Case {
        const char* what;
        bool holdOn;        // the "browser" keeps running while the import reads
        const char* setup;  // its database modes
    };
    const Case cases[] = {
        {"closed, journal deleted", false, ""},
        // Everything is still in the write-ahead log, not yet in the database file.
        {"crashed, -wal left", false, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"},
        // As Firefox runs: its lock keeps every other connection out.
        {"locked by a running browser", true,
         "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir run;
        const std::string folder = run / "abcd.default-release";
        fs::create_directories(folder);
        const std::string places = folder + "/places.sqlite";
        Child browser(
            [&] {
                Places p(places, c.setup);
                fillFirefox(p);
                if (c.holdOn || std::string(c.setup).find("WAL") != std::string::npos) p.abandon();
            },
            c.holdOn);
        if (std::string(c.setup).find("WAL") != std::string::npos) {
            ASSERT_TRUE(test::exists(places + "-wal"));
            ASSERT_GT(fs::file_size(places + "-wal"), 0u);
        }
        const auto before = snapshot(folder);

        CatalogueDocument fresh(run.path());
        importBrowserProfile(profileInFolder(folder), fresh);
        EXPECT_EQ(flat(fresh), kFirefoxSections);
        importBrowserProfile(profileInFolder(folder), fresh);
        EXPECT_EQ(flat(fresh), kFirefoxSections) << "the second import added something";

        EXPECT_EQ(snapshot(folder), before) << "the profile was touched";
        if (c.holdOn) {
            // The lock is real: the database itself cannot be read meanwhile.
            sqlite3* other = nullptr;
            sqlite3_open_v2(places.c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
            EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM moz_bookmarks", nullptr, nullptr,
                                   nullptr),
                      SQLITE_BUSY);
            sqlite3_close(other);
        }
    }
}

TEST_F(BrowserProfiles, TheImportMergesIntoSectionsTheCatalogueHoldsWithoutRegardToCase) {
    load({"[reading]", "HTTPS://NEWS.EXAMPLE.COM/WEATHER|WEATHER &#124; TODAY", "[Mine]", "x|X"});
    const std::string folder = profile("ff");
    {
        Places p(folder + "/places.sqlite");
        const long long reading = p.folder(Places::kMenu, "Reading");
        p.link(reading, "Weather | today", "https://news.example.com/weather");
        p.link(reading, "New", "https://new.example/");
    }
    EXPECT_EQ(importTwice(folder),
              (Lines{"[reading]", "HTTPS://NEWS.EXAMPLE.COM/WEATHER|WEATHER &#124; TODAY",
                     "https://new.example/|New", "[Mine]", "x|X"}));
}

// ---------------------------------------------------------------- Chromium fixtures

TEST_F(BrowserProfiles, ChromiumProfilesImportNestedFoldersWithTheirNames) {
    struct Case {
        const char* what;
        std::string json;
        Lines expected;
    };
    const Case cases[] = {
        {"nested folders, names the code page holds and those it does not",
         R"({"checksum": "0", "version": 1, "roots": {
  "bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [
    {"type": "url", "name": "Example", "url": "https://www.example.org/"},
    {"type": "folder", "name": "Работа", "children": [
      {"type": "url", "name": "Docs \"n\" notes", "url": "https://docs.example.net/"},
      {"type": "folder", "name": "日本", "children": [
        {"type": "url", "name": "東京 & more", "url": "https://tokyo.example.jp/"}]},
      {"type": "url", "name": "DOCS \"N\" NOTES", "url": "https://docs.example.net/"}]}]},
  "other": {"type": "folder", "name": "Other bookmarks", "children": [
    {"type": "url", "name": "Магазин", "url": "https://shop.example.ru/"}]},
  "synced": {"type": "folder", "name": "Mobile bookmarks", "children": []}}})",
         {"[Bookmarks bar]", "https://www.example.org/|Example", cp("[Bookmarks bar / Работа]"),
          "https://docs.example.net/|Docs &quot;n&quot; notes",
          cp("[Bookmarks bar / Работа / &#26085;&#26412;]"),
          "https://tokyo.example.jp/|&#26481;&#20140; &amp; more", "[Other bookmarks]",
          cp("https://shop.example.ru/|Магазин")}},
        {"roots the file does not name; a folder with markup in its name",
         R"({"roots": {"bookmark_bar": {"children": []},
  "other": {"children": [{"type": "folder", "name": "<b>x</b>", "children": [
    {"type": "url", "name": "", "url": "https://a.example/"}]}]},
  "synced": {"children": [{"type": "url", "name": "Phone", "url": "https://m.example/"}]}}})",
         {"[Other bookmarks]", "[Other bookmarks / &lt;b&gt;x&lt;/b&gt;]", "https://a.example/|",
          "[Mobile bookmarks]", "https://m.example/|Phone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir run;
        const std::string folder = run / "Default";
        fs::create_directories(folder);
        test::writeBytes(folder + "/Bookmarks", c.json);
        const auto before = snapshot(folder);
        CatalogueDocument fresh(run.path());
        importBrowserProfile(profileInFolder(folder), fresh);
        EXPECT_EQ(flat(fresh), c.expected);
        importBrowserProfile(profileInFolder(folder), fresh);
        EXPECT_EQ(flat(fresh), c.expected) << "the second import added something";
        EXPECT_EQ(snapshot(folder), before);
    }
}

TEST_F(BrowserProfiles, FoldersNestedDeeperThanAnyBrowserMakesStayInTheFolderAroundThem) {
    std::string json = R"({"roots": {"other": {"children": [)";
    const int depth = 10000;
    for (int i = 0; i < depth; ++i) json += R"({"type": "folder", "name": "d", "children": [)";
    json += R"({"type": "url", "name": "deep", "url": "https://deep.example/"})";
    for (int i = 0; i < depth; ++i) json += "]}";
    json += "]}}}";
    const std::string folder = profile("Default");
    test::writeBytes(folder + "/Bookmarks", json);
    importBrowserProfile(profileInFolder(folder), doc);
    ASSERT_EQ(doc.sections().size(), 64u);
    EXPECT_EQ(doc.sections().at(63).links, Lines{"https://deep.example/|deep"});
    EXPECT_EQ(doc.sections().at(63).entry.size(), std::string("Other bookmarks").size() + 63 * 4);
}

// ---------------------------------------------------------------- what cannot be read

TEST_F(BrowserProfiles, AProfileThatCannotBeReadIsNamedAndNothingIsMerged) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> make;
        std::string says;
    };
    const std::string good = R"({"type": "url", "name": "ok", "url": "https://ok.example/"})";
    const Case cases[] = {
        {"places.sqlite that is no database",
         [](const std::string& f) {
             test::writeBytes(f + "/places.sqlite", std::string(4096, 'x'));
         },
         "places.sqlite: file is not a database"},
        {"places.sqlite without Firefox's tables",
         [](const std::string& f) {
             sqlite3* db = nullptr;
             sqlite3_open((f + "/places.sqlite").c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "places.sqlite: it holds no table moz_bookmarks"},
        {"places.sqlite that cannot be opened",
         [](const std::string& f) {
             test::writeBytes(f + "/places.sqlite", "");
             chmod((f + "/places.sqlite").c_str(), 0);
         },
         "Cannot open file"},
        {"Bookmarks that is no JSON",
         [](const std::string& f) { test::writeBytes(f + "/Bookmarks", "{\"roots\": {"); },
         "not a Chromium bookmark file (parse error"},
        {"Bookmarks without roots",
         [](const std::string& f) { test::writeBytes(f + "/Bookmarks", R"({"version": 1})"); },
         "not a Chromium bookmark file (no bookmark roots in it)"},
        {"an entry that is neither folder nor link, after good ones",
         [good](const std::string& f) {
             test::writeBytes(f + "/Bookmarks", R"({"roots": {"bookmark_bar": {"children": [)" +
                                                    good + R"(]}, "other": {"children": [)" + good +
                                                    R"(, {"type": "url", "name": "no url"}]}}})");
         },
         "an entry is neither a folder nor a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (geteuid() == 0 && std::string(c.what).find("cannot be opened") != std::string::npos)
            continue;  // root reads any file
        load({"[Mine]", "x|X"});
        TempDir run;
        const std::string folder = run / "profile";
        fs::create_directories(folder);
        c.make(folder);
        try {
            importBrowserProfile(profileInFolder(folder), doc);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("Cannot import the browser profile " + folder + ": ", 0), 0u)
                << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
        EXPECT_EQ(flat(doc), (Lines{"[Mine]", "x|X"}));
    }
}

TEST_F(BrowserProfiles, AFolderIsTakenForTheBrowserWhoseStoreItHolds) {
    const std::string firefox = profile("x.default");
    test::writeBytes(firefox + "/places.sqlite", "");
    const std::string chromium = profile(".config/chromium/Profile 1");
    test::writeBytes(chromium + "/Bookmarks", "{}");
    const std::string chrome = profile(".config/google-chrome/Default");
    test::writeBytes(chrome + "/Bookmarks", "{}");
    struct Case {
        std::string folder;
        BrowserKind kind;
        std::string described;
    };
    const Case cases[] = {
        {firefox + "/", BrowserKind::Firefox, "Firefox: x.default"},
        {chromium, BrowserKind::Chromium, "Chromium: Profile 1"},
        {chrome, BrowserKind::Chromium, "Google Chrome: Default"},
    };
    for (const Case& c : cases) {
        const BrowserProfile p = profileInFolder(c.folder);
        EXPECT_EQ(p.kind, c.kind) << c.folder;
        EXPECT_EQ(describeProfile(p), c.described);
        EXPECT_NE(p.folder.back(), '/');
    }
    const std::string empty = profile("empty");
    EXPECT_THROW(
        {
            try {
                profileInFolder(empty);
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          empty +
                              " is no browser profile folder: it holds neither places.sqlite "
                              "(Firefox) nor Bookmarks (Chromium, Google Chrome)");
                throw;
            }
        },
        Error);
    EXPECT_THROW(profileInFolder(dir / "missing"), Error);
}

// ---------------------------------------------------------------- finding profiles

TEST_F(BrowserProfiles, ProfilesAreFoundDefaultsFirst) {
    const std::string home = dir / "home", config = dir / "home/.config";
    const std::string mozilla = home + "/.mozilla/firefox";
    for (const char* p : {"a.default", "b.default-release", "gone-db"})
        fs::create_directories(mozilla + "/" + p);
    test::writeBytes(mozilla + "/a.default/places.sqlite", "");
    test::writeBytes(mozilla + "/b.default-release/places.sqlite", "");
    const std::string absolute = profile("elsewhere");
    test::writeBytes(absolute + "/places.sqlite", "");
    test::writeBytes(mozilla + "/profiles.ini",
                     "[Profile1]\r\nName=default\r\nIsRelative=1\r\nPath=a.default\r\nDefault=1\r\n"
                     "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
                     "Path=b.default-release\r\n"
                     "[Profile2]\r\nName=no database\r\nIsRelative=1\r\nPath=gone-db\r\n"
                     "[Profile3]\r\nName=moved\r\nIsRelative=0\r\nPath=" +
                         absolute +
                         "\r\n"
                         "[General]\r\nStartWithLastProfile=1\r\nVersion=2\r\n"
                         "[Install4F96D1932A9F858E]\r\nDefault=b.default-release\r\nLocked=1\r\n");
    for (const char* p : {"chromium/Default", "chromium/Profile 2", "chromium/Profile 1",
                          "chromium/System Profile", "google-chrome/Default"}) {
        fs::create_directories(config + "/" + p);
        if (std::string(p).find("System") == std::string::npos)
            test::writeBytes(config + "/" + p + "/Bookmarks", "{}");
    }
    test::writeBytes(config + "/chromium/Local State",
                     R"({"profile": {"info_cache": {"Profile 1": {"name": "Работа"}}}})");

    std::vector<std::string> found;
    for (const BrowserProfile& p : findBrowserProfiles({home, config}))
        found.push_back(describeProfile(p) + " " + p.folder);
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Firefox: default-release (default) " + mozilla + "/b.default-release",
                         "Firefox: default " + mozilla + "/a.default",
                         "Firefox: moved " + absolute,
                         "Chromium: Default (default) " + config + "/chromium/Default",
                         "Chromium: Работа " + config + "/chromium/Profile 1",
                         "Chromium: Profile 2 " + config + "/chromium/Profile 2",
                         "Google Chrome: Default (default) " + config + "/google-chrome/Default",
                     }));
    EXPECT_TRUE(findBrowserProfiles({dir / "nobody", dir / "nobody/.config"}).empty());
}

}  // namespace
}  // namespace mirel
