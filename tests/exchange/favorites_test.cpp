#include "exchange/favorites.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "catalogue/document.h"
#include "exchange/textexchange.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::crlf;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Entry text -> sorted link lines: file-system order decides the order of files.
std::map<std::string, std::multiset<std::string>> snapshot(const CatalogueDocument& doc) {
    std::map<std::string, std::multiset<std::string>> out;
    for (const auto& s : doc.catalogue().sections()) {
        EXPECT_FALSE(out.count(s.entry)) << "two sections " << s.entry;
        out[s.entry].insert(s.links.begin(), s.links.end());
    }
    return out;
}

// Every path under `root`, relative, folders ending in "/".
std::set<std::string> tree(const std::string& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).string();
        out.insert(e.is_directory() ? rel + "/" : rel);
    }
    return out;
}

void shortcut(const std::string& path, const std::string& url) {
    fs::create_directories(fs::path(path).parent_path());
    writeBytes(path, crlf({"[InternetShortcut]", "URL=" + url}));
}

TEST(ShortcutFile, AddressIsTheRestOfTheFirstUrlLine) {
    struct Case {
        const char* text;
        const char* url;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=http://a/\r\n", "http://a/"},
        {"[InternetShortcut]\nurl=http://lower/", "http://lower/"},
        {"[DEFAULT]\r\nBASEURL=http://base/\r\n[InternetShortcut]\r\nUrl=http://x/?a=b=c\r\n",
         "http://x/?a=b=c"},
        {"[Other]\r\nURL=first\r\n[InternetShortcut]\r\nURL=second\r\n", "first"},
        {"[InternetShortcut]\r\nURL \r\nURL = spaced\r\nIconIndex=0\r\n", ""},
        {"[InternetShortcut]\r\nURL=\r\nURL=later\r\n", ""},
        {"", ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        writeBytes(dir / "a.url", c.text);
        EXPECT_EQ(readShortcutUrl(dir / "a.url"), c.url) << c.text;
    }
    EXPECT_THROW(readShortcutUrl(dir / "missing.url"), Error);
}

TEST(ShortcutFile, IsWrittenAsTwoLinesReplacingTheOldFile) {
    TempDir dir;
    writeBytes(dir / "a.url", "old contents that are longer than the new ones");
    writeShortcut(dir / "a.url", "http://a/?q=1");
    EXPECT_EQ(readBytes(dir / "a.url"), crlf({"[InternetShortcut]", "Url=http://a/?q=1"}));
}

TEST(ShortcutFile, TitleIsTheNameUpToItsFirstPoint) {
    EXPECT_EQ(shortcutTitle("My.Site.com.url"), "My");
    EXPECT_EQ(shortcutTitle("News.url"), "News");
    EXPECT_EQ(shortcutTitle(".hidden.url"), "hidden");
}

TEST(ShortcutFile, WindowsFileNames) {
    for (const char* ok : {"Home page", "a.b", "...x", "\xcd\xee\xe2\xee\xf1\xf2\xe8", "~$#%"})
        EXPECT_TRUE(isWindowsFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:", "what?", "st*r", "\"q\"", "<a>",
                            "a|b", "tab\there", "line\n"})
        EXPECT_FALSE(isWindowsFileName(bad)) << bad;
}

class FavoritesImport : public ::testing::Test {
protected:
    void SetUp() override {
        shortcut(root + "/A.url", "http://a/");
        writeBytes(root + "/My.Site.com.url", "[InternetShortcut]\r\nurl=http://lower/\r\n");
        writeBytes(root + "/NoUrl.url", "[InternetShortcut]\r\nIconIndex=0\r\n");
        shortcut(root + "/.hidden.url", "http://hidden/");
        shortcut(root + "/News/B.url", "http://b/");
        shortcut(root + "/News/Sport/C.url", "http://c/");
        shortcut(root + "/Sport/C2.url", "http://c2/");  // same folder name elsewhere
        shortcut(root + "/.cache/D.url", "http://not-searched/");
        writeBytes(root + "/notes.txt", "not a shortcut");
    }

    TempDir dir;
    std::string root = dir / "Fav";
    CatalogueDocument doc{dir.path()};
};

TEST_F(FavoritesImport, EveryFolderBecomesASectionWithStyleIe) {
    ImportFolder(root, doc);
    using Set = std::multiset<std::string>;
    EXPECT_EQ(
        snapshot(doc),
        (std::map<std::string, Set>{
            {"Fav|ie", {"http://a/|A", "http://lower/|My", "|NoUrl", "http://hidden/|hidden"}},
            {"News|ie", {"http://b/|B"}},
            {"Sport|ie", {"http://c/|C", "http://c2/|C2"}},
        }));
    EXPECT_TRUE(doc.sectionNames().empty());  // the caller rebuilds the lists once
}

TEST_F(FavoritesImport, ASecondImportAddsNothingAndAChangedShortcutAddsALine) {
    ImportFolder(root + "/", doc);
    const auto first = doc.catalogue().sections();
    ImportFolder(root, doc);
    EXPECT_EQ(doc.catalogue().sections().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(doc.catalogue().at(i).entry, first[i].entry);
        EXPECT_EQ(doc.catalogue().at(i).links, first[i].links);
    }

    shortcut(root + "/News/B.url", "http://b-moved/");
    ImportFolder(root, doc);
    EXPECT_EQ(snapshot(doc)["News|ie"],
              (std::multiset<std::string>{"http://b/|B", "http://b-moved/|B"}));
}

TEST_F(FavoritesImport, MergesIntoSectionsByEntryTextWithoutRegardToCase) {
    doc.catalogue().append({"News", {"x|y"}});
    doc.catalogue().append({"FAV|IE", {"HTTP://A/|a"}});
    ImportFolder(root, doc);
    auto snap = snapshot(doc);
    EXPECT_EQ(snap["News"], (std::multiset<std::string>{"x|y"}));  // no style: another section
    EXPECT_EQ(snap["FAV|IE"], (std::multiset<std::string>{"HTTP://A/|a", "http://lower/|My",
                                                          "|NoUrl", "http://hidden/|hidden"}));
    EXPECT_EQ(snap["News|ie"], (std::multiset<std::string>{"http://b/|B"}));
}

TEST(FavoritesImportNames, LineBreaksInNamesCannotSplitTheCatalogueFile) {
    // Names here may hold CR or LF; written as they stand they would turn into extra
    // headers and link lines of the catalogue file, and a header cut short is dropped
    // with its links on the next load.
    TempDir dir;
    shortcut(dir / "Fav/Two\nLines/Line\r\nbreak.url", "http://x/");
    shortcut(dir / "Fav/[Hdr\r.url", "http://y/");
    CatalogueDocument doc(dir.path());
    writeBytes(dir / "main.tex", "");
    doc.LoadRazdels();
    ImportFolder(dir / "Fav", doc);
    const auto imported = snapshot(doc);
    EXPECT_EQ(imported,
              (std::map<std::string, std::multiset<std::string>>{
                  {"Two Lines|ie", {"http://x/|Line  break"}}, {"Fav|ie", {"http://y/|[Hdr "}}}));
    doc.SaveMain();
    doc.LoadRazdels();
    EXPECT_EQ(snapshot(doc), imported);
}

TEST_F(FavoritesImport, AnUnreadableShortcutEndsTheImportAndChangesNothing) {
    doc.catalogue().append({"Kept", {"k|K"}});
    fs::create_symlink(dir / "nowhere", root + "/News/Broken.url");
    try {
        ImportFolder(root, doc);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), ("Cannot open file " + root + "/News/Broken.url").c_str());
    }
    ASSERT_EQ(doc.catalogue().size(), 1u);
    EXPECT_EQ(doc.catalogue().at(0).links, Lines{"k|K"});
}

TEST_F(FavoritesImport, APipeNamedLikeAShortcutIsSkippedNotWaitedFor) {
    ASSERT_EQ(::mkfifo((root + "/pipe.url").c_str(), 0644), 0);
    fs::create_symlink(root + "/pipe.url", root + "/News/link-to-pipe.url");
    alarm(20);  // a read of the pipe would never end
    ImportFolder(root, doc);
    alarm(0);
    const auto sections = snapshot(doc);
    EXPECT_EQ(sections.at("Fav|ie").size(), 4u);
    EXPECT_EQ(sections.at("News|ie").size(), 1u);
}

TEST(FavoritesImportRoot, AFolderStartingWithAPointIsSearchedWhenItIsTheRoot) {
    TempDir dir;
    shortcut(dir / ".local/Fav/X.url", "http://x/");
    shortcut(dir / ".local/Fav/.skip/Y.url", "http://y/");
    CatalogueDocument doc(dir.path());
    ImportFolder(dir / ".local/Fav", doc);
    EXPECT_EQ(snapshot(doc),
              (std::map<std::string, std::multiset<std::string>>{{"Fav|ie", {"http://x/|X"}}}));
}

TEST(FavoritesImportRoot, AnEmptyPathSearchesNothing) {
    TempDir dir;
    shortcut(dir / "Here.url", "http://here/");
    const std::string cwd = fs::current_path();
    fs::current_path(dir.path());
    CatalogueDocument doc(dir.path());
    ImportFolder("", doc);
    fs::current_path(cwd);
    EXPECT_TRUE(doc.catalogue().empty());
}

TEST(FavoritesImportRoot, TheStoredFolderIsReadFromTheRegistryStore) {
    TempDir dir;
    shortcut(dir / "Fav/X.url", "http://x/");
    RegistryStore reg;
    CatalogueDocument doc(dir.path());
    EXPECT_EQ(favoritesFolder(reg), "");
    EXPECT_FALSE(ImportFavorites(reg, doc));
    EXPECT_FALSE(ExportFavorites(reg, doc));
    EXPECT_FALSE(test::exists(reg.path()));  // reading never creates the key

    setFavoritesFolder(reg, dir / "Fav");
    EXPECT_EQ(
        reg.readString(Hive::CurrentUser,
                       "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                       "favorites"),
        dir / "Fav");
    EXPECT_TRUE(ImportFavorites(reg, doc));
    EXPECT_EQ(snapshot(doc),
              (std::map<std::string, std::multiset<std::string>>{{"Fav|ie", {"http://x/|X"}}}));
}

TEST(FavoritesImportRoot, AFolderTheRegistryStoreCannotHoldIsRefusedAndNothingIsWritten) {
    TempDir dir;
    RegistryStore reg;
    for (const std::string& folder : {dir / "Fav\xff", dir / "Two\nLines"}) {
        try {
            setFavoritesFolder(reg, folder);
            ADD_FAILURE() << folder;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The folder " + folder + " cannot be stored in the registry store " +
                          reg.path() + ": its name is not one line of UTF-8 text");
        }
    }
    EXPECT_FALSE(test::exists(reg.path()));
}

TEST(FavoritesNames, CyrillicNamesAreUtf8OnDiskAndCodePageTextInTheCatalogue) {
    CodePage::setActive("windows-1251");
    const std::string news = "\xcd\xee\xe2\xee\xf1\xf2\xe8", weather = "\xcf\xee\xe3\xee\xe4\xe0",
                      favorites = "\xc8\xe7\xe1\xf0\xe0\xed\xed\xee\xe5";
    TempDir dir;
    shortcut(dir / "Избранное/Новости/Погода.url", "http://w/");
    shortcut(dir / "Избранное/Корень.url", "http://root/");
    CatalogueDocument doc(dir.path());
    ImportFolder(dir / "Избранное", doc);
    EXPECT_EQ(snapshot(doc), (std::map<std::string, std::multiset<std::string>>{
                                 {news + "|ie", {"http://w/|" + weather}},
                                 {favorites + "|ie", {"http://root/|\xca\xee\xf0\xe5\xed\xfc"}}}));

    fs::create_directories(dir / "out/Избранное");
    ExportFavorites(dir / "out/Избранное", doc);
    EXPECT_EQ(tree(dir / "out/Избранное"),
              (std::set<std::string>{"Новости/", "Новости/Погода.url", "Корень.url"}));
}

TEST(FavoritesNames, NoCharacterIsLostAndNoPipeSplitsOnTheWayThroughTheCatalogue) {
    CodePage::setActive("windows-1251");
    const struct {
        std::string folder, file;    // names on disk (UTF-8)
        std::string entry, link;     // what the catalogue stores
        std::string exportedFolder;  // the folder a second Favorites folder gets
    } cases[] = {
        {"S\xc3\xa9ries", "Caf\xc3\xa9 M\xc3\xbcller", "S&#233;ries|ie",
         "http://x/|Caf&#233; M&#252;ller", "S\xc3\xa9ries"},
        {"\xe6\x94\xb6\xe8\x97\x8f", "x\xf0\x9f\x98\x80", "&#25910;&#34255;|ie",
         "http://x/|x&#128512;", "\xe6\x94\xb6\xe8\x97\x8f"},
        // A "|" is no file name character on the system the names must also suit, so
        // the reference itself names the folder and file going out.
        {"Work|Home", "a|b", "Work&#124;Home|ie", "http://x/|a&#124;b", "Work&#124;Home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TempDir dir;
        shortcut(dir / ("Fav/" + c.folder + "/" + c.file + ".url"), "http://x/");
        writeBytes(dir / "main.tex", "");
        CatalogueDocument doc(dir.path());
        doc.LoadRazdels();
        ImportFolder(dir / "Fav", doc);
        using Map = std::map<std::string, std::multiset<std::string>>;
        const Map expected{{c.entry, {c.link}}};
        ASSERT_EQ(snapshot(doc), expected);

        // The catalogue file and a text exchange file keep the references.
        doc.SaveMain();
        doc.LoadRazdels();
        EXPECT_EQ(snapshot(doc), expected);
        CatalogueDocument other(dir / "other");
        importExchangeLines(exportCatalogueLines(doc), other);
        Map exchanged = snapshot(other);
        exchanged[c.entry].erase("");  // the blank line after each section
        EXPECT_EQ(exchanged, expected);

        // Exported, the characters are names again, and their import changes nothing.
        fs::create_directories(dir / "Fav2");
        ExportFavorites(dir / "Fav2", doc);
        const std::string fileOut = c.exportedFolder == c.folder ? c.file : "a&#124;b";
        EXPECT_EQ(tree(dir / "Fav2"),
                  (std::set<std::string>{c.exportedFolder + "/",
                                         c.exportedFolder + "/" + fileOut + ".url"}));
        ImportFolder(dir / "Fav2", doc);
        EXPECT_EQ(snapshot(doc), expected);
    }
}

class FavoritesExport : public ::testing::Test {
protected:
    TempDir dir;
    std::string root = dir / "Fav";
    CatalogueDocument doc{dir.path()};
    void SetUp() override { fs::create_directories(root); }
};

TEST_F(FavoritesExport, SectionsBecomeFoldersAndLinksShortcuts) {
    doc.catalogue().append({"Links|blue",
                            {"http://a/|Home page|a description", "http://b/|Twice",
                             "http://c/|Twice", "http://notitle/"}});
    doc.catalogue().append({"Fav|ie", {"http://root/|Root"}});
    doc.catalogue().append({"fav", {"http://other-case/|Other"}});
    ExportFavorites(root, doc);

    EXPECT_EQ(tree(root),
              (std::set<std::string>{"Links/", "Links/Home page.url", "Links/Twice.url",
                                     "Links/.url", "Root.url", "fav/", "fav/Other.url"}));
    EXPECT_EQ(readBytes(root + "/Links/Home page.url"),
              crlf({"[InternetShortcut]", "Url=http://a/"}));
    EXPECT_EQ(readBytes(root + "/Links/Twice.url"), crlf({"[InternetShortcut]", "Url=http://c/"}));
    EXPECT_EQ(readBytes(root + "/Links/.url"), crlf({"[InternetShortcut]", "Url=http://notitle/"}));
    EXPECT_EQ(readBytes(root + "/Root.url"), crlf({"[InternetShortcut]", "Url=http://root/"}));
}

TEST_F(FavoritesExport, NamesOutsideTheFileNameRulesWriteNothing) {
    struct Case {
        const char* entry;
        const char* link;
        std::set<std::string> tree;  // what the export may leave under the Favorites folder
    } cases[] = {
        {"Links", "http://a/|../evil", {"Links/"}},
        {"Links", "http://a/|sub/evil", {"Links/"}},
        {"Links", "http://a/|..", {"Links/"}},
        {"Links", "http://a/|.", {"Links/"}},
        {"Links", "http://a/|What?", {"Links/"}},
        {"Links", "http://a/|c:\\x", {"Links/"}},
        {"Links", "http://a/|tab\there", {"Links/"}},
        {"..", "http://a/|Up", {}},
        {"../Out", "http://a/|Up", {}},
        {"x/y", "http://a/|Deep", {}},
        {".", "http://a/|Here", {}},
        {"St*r", "http://a/|S", {}},
    };
    for (const auto& c : cases) {
        TempDir d;
        const std::string fav = d / "Box/Fav";
        fs::create_directories(fav);
        CatalogueDocument doc(d.path());
        doc.catalogue().append({c.entry, {c.link}});
        ExportFavorites(fav, doc);
        EXPECT_EQ(tree(fav), c.tree) << c.entry << " " << c.link;
        EXPECT_EQ(test::listNames(d / "Box"), Lines{"Fav"}) << c.entry << " " << c.link;
        EXPECT_EQ(test::listNames(d.path()), (Lines{"Box", "xdg-config", "xdg-data"}))
            << c.entry << " " << c.link;
    }
}

TEST_F(FavoritesExport, AnEmptyPathWritesNothing) {
    const std::string name = "mirel-export-test-" + std::to_string(::getpid());
    doc.catalogue().append({name, {"http://a/|A"}});
    ExportFavorites("", doc);
    EXPECT_FALSE(test::exists("/" + name));
}

TEST_F(FavoritesExport, ExportThenImportChangesNothing) {
    // A tree as a user keeps it; import it, export it into another Favorites folder and
    // import that: the catalogue is already complete.
    TempDir src;
    shortcut(src / "Fav/A.url", "http://a/");
    shortcut(src / "Fav/My.Site.com.url", "http://lower/");
    shortcut(src / "Fav/News/B.url", "http://b/?x=1");
    shortcut(src / "Fav/News/Sport/C.url", "http://c/");
    ImportFolder(src / "Fav", doc);
    const auto imported = snapshot(doc);
    const std::size_t sections = doc.catalogue().size();

    ExportFavorites(root, doc);
    EXPECT_EQ(tree(root), (std::set<std::string>{"A.url", "My.url", "News/", "News/B.url", "Sport/",
                                                 "Sport/C.url"}));
    ImportFolder(root, doc);
    EXPECT_EQ(doc.catalogue().size(), sections);
    EXPECT_EQ(snapshot(doc), imported);

    CatalogueDocument fresh(dir.path());
    ImportFolder(root, fresh);
    EXPECT_EQ(snapshot(fresh), imported);
}

}  // namespace
}  // namespace mirel
