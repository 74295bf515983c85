/*
 * Checks that a folder tree of .url shortcuts turns into catalogue sections and links, and that
 * the way back loses nothing the formats can carry. Most tests lay out files in a temporary
 * folder, run ImportFolder into a CatalogueDocument and compare snapshot() of it with the expected
 * entries. The export tests fill a document, run ExportFavorites and compare tree() and the raw
 * bytes of the files. Several chain the two, since a name has to survive being escaped for the
 * catalogue, turned into a file name and read again. A folder's section carries the folder's own
 * name, not its path, with the style "ie".
 */
#include "exchange/favorites.h"
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "catalogue/document.h"
#include "exchange/textexchange.h"
#include "page/page.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/stores/registry.h"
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
    for (const auto& s : doc.sections()) {
        // This check does not stop the test: the links of a repeated entry are pooled under one
        // key. The multiset keeps equal lines apart, so a link imported twice shows as a
        // difference.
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

// Creates the parent folders too, so one call is enough to make a nested tree. It writes the key
// as "URL=" while writeShortcut writes "Url=", so a test that reads files from both relies on the
// key being matched without regard to case.
void shortcut(const std::string& path, const std::string& url) {
    fs::create_directories(fs::path(path).parent_path());
    writeBytes(path, crlf({"[InternetShortcut]", "URL=" + url}));
}

TEST(ShortcutFile, AddressIsTheRestOfTheFirstUrlLine) {
    // The key has to open the line and be followed at once by "=", so "BASEURL=" and "URL =
    // spaced" do not count. Section headers play no part: "URL=first" under [Other] wins. The
    // first match ends the search even when it is empty, which is why "URL=" followed by
    // "URL=later" gives "". Later "=" signs belong to the address.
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
    // A file that cannot be opened is an error, unlike a file without an address, which gives an
    // empty string.
    EXPECT_THROW(readShortcutUrl(dir / "missing.url"), Error);
}

TEST(ShortcutFile, IsWrittenAsTwoLinesReplacingTheOldFile) {
    TempDir dir;
    // The old text is longer than the new, so a write that did not truncate the file would leave a
    // tail and fail the byte comparison.
    writeBytes(dir / "a.url", "old contents that are longer than the new ones");
    writeShortcut(dir / "a.url", "http://a/?q=1");
    EXPECT_EQ(readBytes(dir / "a.url"), crlf({"[InternetShortcut]", "Url=http://a/?q=1"}));
}

// A leading point does not count as the end, so ".hidden.url" gives "hidden" and not an empty
// title. The cut loses text for names with inner points: "My.Site.com.url" keeps only "My".
TEST(ShortcutFile, TitleIsTheNameUpToItsFirstPoint) {
    EXPECT_EQ(shortcutTitle("My.Site.com.url"), "My");
    EXPECT_EQ(shortcutTitle("News.url"), "News");
    EXPECT_EQ(shortcutTitle(".hidden.url"), "hidden");
}

TEST(ShortcutFile, WindowsFileNames) {
    for (const char* ok : {"Home page", "a.b", "...x", "\xcd\xee\xe2\xee\xf1\xf2\xe8", "~$#%"})
        EXPECT_TRUE(isWindowsFileName(ok)) << ok;
    // Refused are the empty name, the two folder references, both separators, the characters
    // Windows reserves and control characters. Points as such are fine: "...x" passes above while
    // "." and ".." fail here.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:", "what?", "st*r", "\"q\"", "<a>",
                            "a|b", "tab\there", "line\n"})
        EXPECT_FALSE(isWindowsFileName(bad)) << bad;
}

class FavoritesImport : public ::testing::Test {
protected:
    // Each file stands for one rule of the import: a lower-case key, a shortcut without an
    // address, a file starting with a point (taken), a folder starting with a point (skipped) and
    // a file that is no shortcut. The first call also creates the root folder, which the plain
    // writeBytes calls after it need.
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

    // Has to stay the first member: root and doc are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    std::string root = dir / "Fav";
    CatalogueDocument doc{dir.path()};
};

TEST_F(FavoritesImport, EveryFolderBecomesASectionWithStyleIe) {
    ImportFolder(root, doc);
    using Set = std::multiset<std::string>;
    // Nesting is flattened, so News/Sport and the top-level Sport share one section. NoUrl.url
    // still gives a line, with nothing before the "|".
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
    // The closing slash must not change the section name: the root still has to come out as "Fav",
    // or the second import, without the slash, would add a section.
    ImportFolder(root + "/", doc);
    const auto first = doc.sections();
    ImportFolder(root, doc);
    EXPECT_EQ(doc.sections().size(), first.size());
    // Compares position by position, which snapshot() cannot do, so a repeated import may not
    // reorder sections or links either.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(doc.sections().at(i).entry, first[i].entry);
        EXPECT_EQ(doc.sections().at(i).links, first[i].links);
    }

    // Links are matched by address and title together. The new address therefore makes a second
    // line and the old one stays, as the import does not remove links.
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
    // CR and LF are replaced one for one by spaces, so "\r\n" leaves two spaces in "Line  break"
    // and the single "\n" leaves one in "Two Lines".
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
    // Writing and reading back shows that each name stayed on its own line. A load that added to
    // the sections in memory instead of replacing them would fail too, through the check for
    // double entries in snapshot().
    doc.SaveMain();
    doc.LoadRazdels();
    EXPECT_EQ(snapshot(doc), imported);
}

TEST_F(FavoritesImport, AnUnreadableShortcutEndsTheImportAndChangesNothing) {
    doc.catalogue().append({"Kept", {"k|K"}});
    // A link to a target that does not exist is listed in its folder but cannot be opened, so the
    // import fails in the middle of a tree of good shortcuts.
    fs::create_symlink(dir / "nowhere", root + "/News/Broken.url");
    try {
        ImportFolder(root, doc);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), ("Cannot open file " + root + "/News/Broken.url").c_str());
    }
    // Folders are listed in no fixed order, so good shortcuts may well be read before the broken
    // one. Nothing may reach the document until the whole tree has been read, or this count would
    // depend on that order.
    ASSERT_EQ(doc.sections().size(), 1u);
    EXPECT_EQ(doc.sections().at(0).links, Lines{"k|K"});
}

TEST_F(FavoritesImport, APipeNamedLikeAShortcutIsSkippedNotWaitedFor) {
    ASSERT_EQ(::mkfifo((root + "/pipe.url").c_str(), 0644), 0);
    // The link has to be judged by what it points to; a check of the link itself would not show
    // that a pipe lies behind it.
    fs::create_symlink(root + "/pipe.url", root + "/News/link-to-pipe.url");
    // SIGALRM ends the process by default, so a blocked import becomes a failed run instead of one
    // that hangs. The alarm has to be cancelled right after the import, or it would kill whichever
    // test is running when it expires.
    alarm(20);  // a read of the pipe would never end
    ImportFolder(root, doc);
    alarm(0);
    const auto sections = snapshot(doc);
    // The four are A, My, NoUrl and hidden: the same as without the pipe, so it did not leave a
    // line with an empty address either.
    EXPECT_EQ(sections.at("Fav|ie").size(), 4u);
    EXPECT_EQ(sections.at("News|ie").size(), 1u);
}

TEST(FavoritesImportRoot, AFolderStartingWithAPointIsSearchedWhenItIsTheRoot) {
    TempDir dir;
    // The point is in a folder above the root. The rule that skips such folders may look only at
    // names found below the root, where .skip is still left out.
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
    // Makes a folder with a shortcut the current one, so an empty path taken to mean "here" would
    // import Here.url. The current folder belongs to the whole process and is put back before the
    // check.
    fs::current_path(dir.path());
    CatalogueDocument doc(dir.path());
    ImportFolder("", doc);
    fs::current_path(cwd);
    EXPECT_TRUE(doc.sections().empty());
}

TEST(FavoritesImportRoot, TheStoredFolderIsReadFromTheRegistryStore) {
    TempDir dir;
    shortcut(dir / "Fav/X.url", "http://x/");
    RegistryStore reg;
    CatalogueDocument doc(dir.path());
    // With no folder stored, the lookup gives an empty string, and import and export report false
    // instead of throwing.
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
    // One name for each half of the rule: the byte 0xFF cannot occur in UTF-8, and a line feed
    // makes the name two lines.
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
    // The check of the name has to come before the store is created, so a refusal leaves no file
    // behind.
    EXPECT_FALSE(test::exists(reg.path()));
}

TEST(FavoritesNames, CyrillicNamesAreUtf8OnDiskAndCodePageTextInTheCatalogue) {
    CodePage::setActive("windows-1251");
    // Written as byte escapes because this source is UTF-8: as a plain literal, news would be 14
    // bytes instead of the 7 it has in the code page.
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
    // The section called like the export folder itself goes straight into it. That is why
    // Корень.url lies at the top and there is no second Избранное inside.
    EXPECT_EQ(tree(dir / "out/Избранное"),
              (std::set<std::string>{"Новости/", "Новости/Погода.url", "Корень.url"}));
}

TEST(FavoritesNames, NoCharacterIsLostAndNoPipeSplitsOnTheWayThroughTheCatalogue) {
    CodePage::setActive("windows-1251");
    // A character the code page lacks is stored as a decimal reference to its Unicode number: é is
    // U+00E9, so it becomes &#233;. A character beyond U+FFFF makes one reference, not a surrogate
    // pair. "|" is in the code page but separates the fields of an entry and a link, so it is
    // stored as &#124;.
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
        // Fatal on purpose: the steps below all start from this state, and their failures would
        // only repeat this one.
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
        // The two folder names differ only in the "|" case, so this comparison picks the one row
        // whose file name goes out with a reference too.
        const std::string fileOut = c.exportedFolder == c.folder ? c.file : "a&#124;b";
        EXPECT_EQ(tree(dir / "Fav2"),
                  (std::set<std::string>{c.exportedFolder + "/",
                                         c.exportedFolder + "/" + fileOut + ".url"}));
        // A reference read from a file name has to give the stored form again. Were its "&"
        // escaped a second time, "a&#124;b" would come in as another title and add a line.
        ImportFolder(dir / "Fav2", doc);
        EXPECT_EQ(snapshot(doc), expected);
    }
}

// A shortcut's name comes from outside: its markup is stored as text, which the page
// shows and never runs; a "|" in its address stays inside the address field. The
// export gives both back as they came.
TEST(FavoritesOutsideText, NamesStayTextAndAddressesOneFieldThroughImportPageAndExport) {
    CodePage::setActive("windows-1251");
    // Two escapings meet here. The import stores markup characters as named entities, so "Q&A"
    // becomes "Q&amp;A". The export first turns them back into characters and then writes those a
    // file name may not hold as numbers: "<" leaves as &#60;, while "&" is allowed and "Q&A" goes
    // out unchanged.
    struct Case {
        std::string folder, file, url;  // on disk
        std::string entry, line;        // in the catalogue
        std::string exported;           // the shortcut that the export writes
    } cases[] = {
        {"Fav", "<img src=x onerror=alert(1)>", "http://x/", "Fav|ie",
         "http://x/|&lt;img src=x onerror=alert(1)&gt;",
         "Fav/&#60;img src=x onerror=alert(1)&#62;.url"},
        {"Fav", "Nice page\" onmouseover=\"alert(5)", "http://y/", "Fav|ie",
         "http://y/|Nice page&quot; onmouseover=&quot;alert(5)",
         "Fav/Nice page&#34; onmouseover=&#34;alert(5).url"},
        {"Tom & Jerry <live>", "Q&A", "http://q/", "Tom &amp; Jerry &lt;live&gt;|ie",
         "http://q/|Q&amp;A", "Tom & Jerry &#60;live&#62;/Q&A.url"},
        {"Fav", "win", "file:///C|/Windows/win.ini", "Fav|ie",
         "file:///C&#124;/Windows/win.ini|win", "Fav/win.url"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // "Fav" stands for the root itself, whose shortcuts lie directly in it; other names get a
        // subfolder.
        const std::string folder = c.folder == "Fav" ? "" : c.folder + "/";
        shortcut(dir / ("Fav/" + folder + c.file + ".url"), c.url);
        CatalogueDocument doc(dir.path());
        ImportFolder(dir / "Fav", doc);
        const auto imported = snapshot(doc);
        EXPECT_EQ(imported,
                  (std::map<std::string, std::multiset<std::string>>{{c.entry, {c.line}}}));

        doc.RazdelToMain();
        std::string page;
        for (const std::string& l : buildPage(pageInputFor(doc))) page += l + "\n";
        EXPECT_EQ(page.find("<img"), std::string::npos) << page;
        // A raw quote after the "=" would mean that the name had broken out of an attribute. The
        // escaped form, with &quot; in that place, does not match.
        EXPECT_EQ(page.find("onmouseover=\""), std::string::npos) << page;
        EXPECT_EQ(page.find("<live>"), std::string::npos) << page;
        // The title has to be on the page in its stored form, so the checks above cannot pass just
        // because the link was dropped. The first "|" ends the address only because a "|" inside
        // the address is stored as a reference.
        EXPECT_NE(page.find(c.line.substr(c.line.find('|') + 1)), std::string::npos) << page;

        fs::create_directories(dir / "Out");
        EXPECT_TRUE(ExportFavorites(dir / "Out", doc).notWritten.empty());
        EXPECT_EQ(readBytes(dir / ("Out/" + c.exported)),
                  crlf({"[InternetShortcut]", "Url=" + c.url}));
        // The export folder is called Out, so the section Fav became a subfolder of it and comes
        // back under its own name instead of merging with the root.
        CatalogueDocument back(dir.path());
        ImportFolder(dir / "Out", back);
        EXPECT_EQ(snapshot(back), imported);
    }
}

class FavoritesExport : public ::testing::Test {
protected:
    TempDir dir;
    std::string root = dir / "Fav";
    CatalogueDocument doc{dir.path()};
    // Made in advance because tree() walks this folder, and the directory iterator throws when it
    // is absent.
    void SetUp() override { fs::create_directories(root); }
};

TEST_F(FavoritesExport, SectionsBecomeFoldersAndLinksShortcuts) {
    doc.catalogue().append({"Links|blue",
                            {"http://a/|Home page|a description", "http://b/|Twice",
                             "http://c/|Twice", "http://notitle/"}});
    doc.catalogue().append({"Fav|ie", {"http://root/|Root"}});
    // Differs from the root folder's name in case, so it gets a folder of its own, unlike
    // "Fav|ie", whose link lands in the root.
    doc.catalogue().append({"fav", {"http://other-case/|Other"}});
    const ExportCount count = ExportFavorites(root, doc);
    // Four links in Links and one in each other section make 6. The two called Twice share a file
    // name: the later one stays and the earlier is reported, which leaves 5 written. A link
    // without a title still counts and becomes ".url".
    EXPECT_EQ(count.links, 6u);
    EXPECT_EQ(count.written, 5u);
    ASSERT_EQ(count.notWritten.size(), 1u);
    EXPECT_EQ(count.notWritten[0].address, "http://b/");

    EXPECT_EQ(tree(root),
              (std::set<std::string>{"Links/", "Links/Home page.url", "Links/Twice.url",
                                     "Links/.url", "Root.url", "fav/", "fav/Other.url"}));
    EXPECT_EQ(readBytes(root + "/Links/Home page.url"),
              crlf({"[InternetShortcut]", "Url=http://a/"}));
    EXPECT_EQ(readBytes(root + "/Links/Twice.url"), crlf({"[InternetShortcut]", "Url=http://c/"}));
    EXPECT_EQ(readBytes(root + "/Links/.url"), crlf({"[InternetShortcut]", "Url=http://notitle/"}));
    EXPECT_EQ(readBytes(root + "/Root.url"), crlf({"[InternetShortcut]", "Url=http://root/"}));
}

// Names a file system cannot hold are written all the same, as names the import turns
// back; none reaches outside the Favorites folder.
TEST_F(FavoritesExport, NamesAreMadeSafeAndReadBackAsTheyWent) {
    // Characters a file name may not hold become decimal references, as does a leading point. The
    // import cuts the title at its first point before it decodes: "&#46;hidden.url" gives
    // ".hidden", where decoding first would give "hidden". For the same reason "sub/../evil"
    // returns as "sub/". The "&" of a typed "&#47;" goes out as &#38;, so one decoding yields the
    // typed text again and not a slash.
    struct Case {
        const char* entry;
        const char* title;
        const char* file;     // written under the Favorites folder
        const char* entryIn;  // the section and title that the import makes of it
        const char* titleIn;
    } cases[] = {
        {"Links", "AC/DC live", "Links/AC&#47;DC live.url", "Links|ie", "AC/DC live"},
        {"Links", "sub/../evil", "Links/sub&#47;..&#47;evil.url", "Links|ie", "sub/"},
        {"Links", "What?", "Links/What&#63;.url", "Links|ie", "What?"},
        {"Links", "c:\\x*", "Links/c&#58;&#92;x&#42;.url", "Links|ie", "c:\\x*"},
        {"Links", "tab\there", "Links/tab&#9;here.url", "Links|ie", "tab\there"},
        // Outside text stored escaped goes out as its characters.
        {"Links", "&quot;Q&quot; &lt;beta&gt; &amp; more",
         "Links/&#34;Q&#34; &#60;beta&#62; & more.url", "Links|ie",
         "&quot;Q&quot; &lt;beta&gt; &amp; more"},
        // A reference typed as text stays text.
        {"Links", "a&#47;b", "Links/a&#38;#47;b.url", "Links|ie", "a&#47;b"},
        {"Links", "a&#124;b", "Links/a&#124;b.url", "Links|ie", "a&#124;b"},
        // A name never starts with a point; a title reads back up to its first point.
        {"Links", ".hidden", "Links/&#46;hidden.url", "Links|ie", ".hidden"},
        {"Links", "..", "Links/&#46;..url", "Links|ie", "."},
        {"..", "Up", "&#46;./Up.url", "..|ie", "Up"},
        {".", "Here", "&#46;/Here.url", ".|ie", "Here"},
        {"../Out", "Up", "&#46;.&#47;Out/Up.url", "../Out|ie", "Up"},
        {"x/y", "Deep", "x&#47;y/Deep.url", "x/y|ie", "Deep"},
        {"St*r", "S", "St&#42;r/S.url", "St*r|ie", "S"},
        // The bookmark import's nested folders: one folder, as the import flattens
        // nested ones to the innermost name.
        {"Tools / Web", "W", "Tools &#47; Web/W.url", "Tools / Web|ie", "W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.title);
        TempDir d;
        // The extra level Box is there to catch names that climb out: a "../Out" taken literally
        // would appear beside Fav, where the listing of Box below would show it.
        const std::string fav = d / "Box/Fav";
        fs::create_directories(fav);
        CatalogueDocument doc(d.path());
        doc.catalogue().append({c.entry, {std::string("http://a/|") + c.title}});
        const ExportCount count = ExportFavorites(fav, doc);
        EXPECT_EQ(count.written, 1u);
        EXPECT_TRUE(count.notWritten.empty());
        std::set<std::string> expected{c.file};
        // The tree has to hold exactly one folder and one file. The text up to the first slash is
        // the folder, as any slash of the title was written as &#47;.
        if (const auto slash = std::string(c.file).find('/'); slash != std::string::npos)
            expected.insert(std::string(c.file).substr(0, slash + 1));
        EXPECT_EQ(tree(fav), expected);
        EXPECT_EQ(test::listNames(d / "Box"), Lines{"Fav"});
        EXPECT_EQ(readBytes(fav + "/" + c.file), crlf({"[InternetShortcut]", "Url=http://a/"}));

        CatalogueDocument back(d.path());
        ImportFolder(fav, back);
        auto sections = snapshot(back);
        sections.erase("Fav|ie");
        EXPECT_EQ(sections, (std::map<std::string, std::multiset<std::string>>{
                                {c.entryIn, {std::string("http://a/|") + c.titleIn}}}));
    }
}

// What cannot be written is named with its reason; the rest is written all the same.
TEST_F(FavoritesExport, EveryLinkIsWrittenOrNamedWithItsReason) {
    // With ".url" added the name has 304 bytes, above the 255 that Linux file systems usually
    // allow for one name, so creating the file fails while the links around it still succeed.
    const std::string longTitle(300, 'x');
    doc.catalogue().append({"Links",
                            {"http://a/|Twice", "http://b/|Twice", "http://a/|Twice",
                             "http://c/|" + longTitle, "http://d/|D"}});
    doc.catalogue().append({"Blocked", {"http://e/|E", "http://f/|F"}});
    doc.catalogue().append({"", {"http://g/|G"}});
    // A plain file takes the name the section's folder needs, so creating the folder fails and
    // both links of that section are reported, each with that reason.
    test::writeBytes(root + "/Blocked", "a file where the folder would go");
    const ExportCount count = ExportFavorites(root, doc);
    EXPECT_EQ(count.links, 8u);
    EXPECT_EQ(count.written, 3u);
    std::vector<std::string> named;
    for (const NotWritten& n : count.notWritten)
        named.push_back(n.section + "|" + n.title + "|" + n.address + ": " + n.reason);
    EXPECT_EQ(named,
              (Lines{
                  // The same shortcut twice loses nothing; another address under the
                  // same name does.
                  ("Links|Twice|http://b/: the link http://a/ of the same name in the same "
                   "folder replaced it"),
                  "Links|" + longTitle + "|http://c/: Cannot create file " + root + "/Links/" +
                      longTitle + ".url: File name too long",
                  "Blocked|E|http://e/: Cannot create folder " + root + "/Blocked: Not a directory",
                  "Blocked|F|http://f/: Cannot create folder " + root + "/Blocked: Not a directory",
                  "|G|http://g/: the section has no name to give its folder",
              }));
    // The last link of a name is the one in place.
    EXPECT_EQ(readBytes(root + "/Links/Twice.url"), crlf({"[InternetShortcut]", "Url=http://a/"}));

    // The limit of 3 counts lines of the report, not links. The two links of Blocked share a
    // reason and fold into one line, so three lines cover four of the five, and the nameless
    // section's link is left for "and 1 more."
    EXPECT_EQ(notWrittenReport(count, root, 3),
              "5 of 8 links were not written to the Favorites folder " + root +
                  ":\nSection \"Links\", \"Twice\" (http://b/): the link http://a/ of the same "
                  "name in the same folder replaced it\nSection \"Links\", \"" +
                  longTitle + "\" (http://c/): Cannot create file " + root + "/Links/" + longTitle +
                  ".url: File name too long\nSection \"Blocked\", all its 2 links: Cannot "
                  "create folder " +
                  root + "/Blocked: Not a directory\nand 1 more.");
    ExportCount all;
    // A count with a link but nothing in notWritten gives an empty report, so a caller can tell
    // from the text alone whether there is something to show.
    all.links = 1;
    EXPECT_EQ(notWrittenReport(all, root), "");
}

TEST_F(FavoritesExport, AnEmptyPathWritesNothing) {
    // An empty folder joined with "/" and a section name would point at the root of the file
    // system, which is where the check looks. The process number keeps a folder from another run
    // from deciding the result.
    const std::string name = "mirel-export-test-" + std::to_string(::getpid());
    doc.catalogue().append({name, {"http://a/|A"}});
    ExportFavorites("", doc);
    EXPECT_FALSE(test::exists("/" + name));
}

TEST_F(FavoritesExport, ExportThenImportChangesNothing) {
    // A tree as a user keeps it; import it, export it into another Favorites folder and
    // import that: the catalogue is already complete.
    TempDir src;
    // Source and target folder are both called Fav, so the root's own section goes back into the
    // root and does not become a subfolder.
    shortcut(src / "Fav/A.url", "http://a/");
    shortcut(src / "Fav/My.Site.com.url", "http://lower/");
    shortcut(src / "Fav/News/B.url", "http://b/?x=1");
    shortcut(src / "Fav/News/Sport/C.url", "http://c/");
    ImportFolder(src / "Fav", doc);
    const auto imported = snapshot(doc);
    const std::size_t sections = doc.sections().size();

    ExportFavorites(root, doc);
    // The exported tree is flat and its names are the cut titles: My.Site.com.url comes out as
    // My.url, and Sport moves from inside News to the top.
    EXPECT_EQ(tree(root), (std::set<std::string>{"A.url", "My.url", "News/", "News/B.url", "Sport/",
                                                 "Sport/C.url"}));
    ImportFolder(root, doc);
    EXPECT_EQ(doc.sections().size(), sections);
    EXPECT_EQ(snapshot(doc), imported);

    // The import above would pass even if the export had lost links, as the document held them
    // already. Only an empty document shows that the exported files carry everything by
    // themselves.
    CatalogueDocument fresh(dir.path());
    ImportFolder(root, fresh);
    EXPECT_EQ(snapshot(fresh), imported);
}

}  // namespace
}  // namespace mirel
