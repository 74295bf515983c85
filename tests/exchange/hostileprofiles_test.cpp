// Browser profiles that may be anybody's: a places.sqlite made to hang the import or
// fill the disk, a Bookmarks file that would make a huge catalogue, stores that are no
// files, and links whose address would run code in the page. Each is refused with a
// message naming its file, or read within the import's bounds; nothing is merged from
// a store that is refused.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "catalogue/document.h"
#include "exchange/browserprofiles.h"
#include "exchange/scriptlinks.h"
#include "platform/error.h"
#include "support/catalogueflat.h"
#include "support/placesfixture.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using test::flat;

void sql(const std::string& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << text;
    sqlite3_free(error);
    sqlite3_close(db);
}

const char* kPlacesTable = "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);";
const char* kRootsAsRows =
    "SELECT 2 AS id, 2 AS type, 1 AS parent, 0 AS position, 'menu' AS title, NULL AS fk, "
    "'menu________' AS guid";

class HostileProfiles : public ::testing::Test {
protected:
    std::string folder(const std::string& name) {
        std::string p = dir / name;
        fs::create_directories(p);
        return p;
    }
    // The import's error; fails the test when there is none or something was merged.
    std::string refusal(const std::string& profileFolder, const BookmarkLimits& limits = {}) {
        const Lines before = flat(doc);
        try {
            importBrowserProfile(profileInFolder(profileFolder), doc, nullptr, limits);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(flat(doc), before) << "something was merged";
            return e.what();
        }
        return {};
    }
    test::TempDir dir;
    CatalogueDocument doc{dir.path()};
};

// Views, a recursive one among them, virtual tables, values larger than any bookmark:
// refused at once, naming the file, before a single row is read (the recursive view
// once ran for good, writing gigabytes of temporary files).
TEST_F(HostileProfiles, APlacesDatabaseThatIsNotFirefoxsIsRefused) {
    const struct {
        const char* what;
        std::string schema;
        std::string says;
    } cases[] = {
        {"a recursive view",
         std::string(kPlacesTable) +
             "CREATE VIEW moz_bookmarks AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 "
             "FROM c) SELECT x AS id, 2 AS type, x AS parent, 0 AS position, 'menu' AS title, x AS "
             "fk, 'menu________' AS guid FROM c;",
         "moz_bookmarks there is a view, not a table as Firefox makes it; it is not read"},
        {"a view of the roots",
         std::string(kPlacesTable) + "CREATE VIEW moz_bookmarks AS " + kRootsAsRows + ";",
         "moz_bookmarks there is a view, not a table as Firefox makes it; it is not read"},
        {"moz_places a view",
         "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent "
         "INTEGER, position INTEGER, title TEXT, guid TEXT);"
         "CREATE VIEW moz_places AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
         "SELECT x AS id, 'http://x/' AS url FROM c;",
         "moz_places there is a view, not a table as Firefox makes it; it is not read"},
        {"a virtual table",
         std::string(kPlacesTable) + "CREATE VIRTUAL TABLE moz_bookmarks USING fts5(title);",
         "moz_bookmarks there is a virtual table, not a table as Firefox makes it; it is not read"},
        {"no bookmarks at all", kPlacesTable, "it holds no table moz_bookmarks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = folder(std::string("p-") + std::to_string(&c - cases));
        sql(f + "/places.sqlite", c.schema);
        EXPECT_EQ(refusal(f), "Cannot import the browser profile " + f + ": " + f +
                                  "/places.sqlite: " + c.says);
    }
}

// Rows that would fill the memory: a value larger than any bookmark holds, or made so
// by the schema itself, and more rows than one import may make.
TEST_F(HostileProfiles, PlacesRowsBeyondTheBoundsAreRefused) {
    const struct {
        const char* what;
        std::function<void(test::Places&)> fill;
        BookmarkLimits limits;
        std::string says;
    } cases[] = {
        {"a huge title",
         [](test::Places& p) {
             p.exec("UPDATE moz_bookmarks SET title = zeroblob(20000000) WHERE id = 2");
         },
         {},
         "places.sqlite: string or blob too big"},
        {"a huge address",
         [](test::Places& p) {
             p.link(test::Places::kMenu, "t", "http://x/");
             p.exec("UPDATE moz_places SET url = 'http://x/' || hex(zeroblob(5000000))");
         },
         {},
         "places.sqlite: string or blob too big"},
        {"more rows than the import may make",
         [](test::Places& p) {
             p.exec(
                 "WITH RECURSIVE c(x) AS (SELECT 1000 UNION ALL SELECT x+1 FROM c WHERE x < 20000) "
                 "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) SELECT x, 2, "
                 "2, x, 'f', 'g' || x FROM c");
         },
         {4096, 1 << 20},
         "places.sqlite: it makes more than 1 MB of sections and links, more than one import "
         "may add. Nothing was imported."},
        {"a folder name longer than a section name may be",
         [](test::Places& p) { p.folder(test::Places::kMenu, std::string(5000, 'n')); },
         {},
         "places.sqlite: a folder there makes a section name of 5000 bytes, more than the 4096 "
         "one import may make. Nothing was imported."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = folder(std::string("p-") + std::to_string(&c - cases));
        {
            test::Places p(f + "/places.sqlite");
            c.fill(p);
        }
        EXPECT_EQ(refusal(f, c.limits),
                  "Cannot import the browser profile " + f + ": " + f + "/" + c.says);
    }
}

// A trigger never runs where a database is only read: the bookmarks come in as from
// Firefox's own database, which has triggers of its own.
TEST_F(HostileProfiles, TriggersOfAPlacesDatabaseNeverRun) {
    const std::string f = folder("triggers");
    {
        test::Places p(f + "/places.sqlite");
        p.link(test::Places::kMenu, "t", "https://a.example/");
        p.exec(
            "CREATE TABLE log (x); CREATE TRIGGER t AFTER INSERT ON log BEGIN INSERT INTO log "
            "VALUES (1); END;");
    }
    importBrowserProfile(profileInFolder(f), doc);
    EXPECT_EQ(flat(doc), (Lines{"[Bookmarks]", "https://a.example/|t"}));
}

// A Bookmarks file gets the bounds of the bookmark file import: the section name of a
// folder, and what the whole file makes.
TEST_F(HostileProfiles, ABookmarksFileBeyondTheBoundsIsRefused) {
    const std::string link = R"({"type": "url", "name": "t", "url": "https://a.example/"})";
    std::string many;
    for (int i = 0; i < 60000; ++i) many += (i ? "," : "") + link;
    const struct {
        const char* what;
        std::string json;
        BookmarkLimits limits;
        std::string says;
    } cases[] = {
        {"a ten megabyte folder name",
         R"({"roots": {"other": {"children": [{"type": "folder", "name": ")" +
             std::string(10 << 20, 'n') + R"(", "children": []}]}}})",
         {},
         "a folder there makes a section name of 10485778 bytes, more than the 4096 one import "
         "may make. Nothing was imported."},
        {"more than the import may make",
         R"({"roots": {"other": {"children": [)" + many + "]}}}",
         {4096, 1 << 20},
         "it makes more than 1 MB of sections and links, more than one import may add. Nothing "
         "was imported."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = folder(std::string("c-") + std::to_string(&c - cases));
        test::writeBytes(f + "/Bookmarks", c.json);
        EXPECT_EQ(refusal(f, c.limits),
                  "Cannot import the browser profile " + f + ": " + f + "/Bookmarks: " + c.says);
    }
}

// A pipe named like a store would block the import for good; a folder is no store.
TEST_F(HostileProfiles, AStoreThatIsNoFileIsNamedForWhatItIs) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* is;
    } cases[] = {
        {"Bookmarks", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "a pipe (FIFO)"},
        {"places.sqlite", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "a pipe (FIFO)"},
        {"Bookmarks", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.is);
        const std::string f = folder(std::string("s-") + std::to_string(&c - cases));
        c.make(f + "/" + c.name);
        try {
            profileInFolder(f);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), f + "/" + c.name + " is " + c.is +
                                                 ", not a file: a browser's bookmarks are never "
                                                 "read from it");
        }
    }
}

// Links whose address would run code in the page, in the spellings a browser's store
// may hold, are left out and named; kept, they come in made fit for the page.
TEST_F(HostileProfiles, ScriptLinksAreLeftOutUnlessKept) {
    const Lines code = {"javascript:alert(1)", " JavaScript:alert(2)", "java\tscript:alert(3)",
                        "vbscript:msgbox(4)", "data:text/html,<script>alert(5)</script>"};
    const std::string chromium = folder("chromium");
    std::string json = R"({"roots": {"bookmark_bar": {"children": [)"
                       R"({"type": "url", "name": "ok", "url": "https://ok.example/"})";
    for (const std::string& a : code) {
        std::string escaped;
        for (char c : a) escaped += c == '\t' ? std::string("\\t") : std::string(1, c);
        json += R"(, {"type": "url", "name": "s", "url": ")" + escaped + R"("})";
    }
    test::writeBytes(chromium + "/Bookmarks", json + "]}}}");
    const std::string firefox = folder("firefox");
    {
        test::Places p(firefox + "/places.sqlite");
        p.link(test::Places::kToolbar, "ok", "https://ok.example/");
        for (const std::string& a : code) p.link(test::Places::kToolbar, "s", a);
    }
    for (const auto& [f, section] :
         {std::pair{chromium, "Bookmarks bar"}, std::pair{firefox, "Bookmarks Toolbar"}}) {
        SCOPED_TRACE(f);
        CatalogueDocument left(dir.path()), kept(dir.path());
        ScriptLinks leaveOut, keep(true);
        importBrowserProfile(profileInFolder(f), left, &leaveOut);
        EXPECT_EQ(flat(left), (Lines{"[" + std::string(section) + "]", "https://ok.example/|ok"}));
        EXPECT_EQ(leaveOut.links().size(), code.size());
        importBrowserProfile(profileInFolder(f), kept, &keep);
        EXPECT_EQ(flat(kept), (Lines{"[" + std::string(section) + "]", "https://ok.example/|ok",
                                     "javascript:alert(1)|s", "JavaScript:alert(2)|s",
                                     "javascript:alert(3)|s", "vbscript:msgbox(4)|s",
                                     "data:text/html,%3Cscript%3Ealert(5)%3C/script%3E|s"}));
        EXPECT_EQ(scriptLinksReport(keep, "x"), "") << "nothing to tell of links kept";
    }
}

}  // namespace
}  // namespace mirel
