#include <QLineEdit>
#include <filesystem>
#include <map>
#include <set>

#include "exchange/favorites.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

void shortcut(const std::string& path, const std::string& url) {
    fs::create_directories(fs::path(path).parent_path());
    writeBytes(path, crlf({"[InternetShortcut]", "URL=" + url}));
}

class ExchangeCommands : public WindowTest {
protected:
    void SetUp() override {
        writeFile("main.tex", {"[News|news]", "http://a/|A", "[Main]", "http://m/|Home"});
        shortcut(dir / "Fav/Root.url", "http://root/");
        shortcut(dir / "Fav/News/B.url", "http://b/");
    }
    void storeFavorites() { setFavoritesFolder(registry, dir / "Fav"); }
    // Everything the user saw, in order, as "kind:text".
    std::vector<QString> seen() const {
        std::vector<QString> out;
        for (const auto& s : prompter.shown)
            out.push_back(QString::fromStdString(s.kind) + ":" + s.text);
        return out;
    }
};

TEST_F(ExchangeCommands, ImportAsksForTheFavoritesFolderOnceAndStoresIt) {
    start();
    prompter.files.push_back(pathToQ(dir / "Fav"));
    window->click("Import");
    EXPECT_EQ(seen(), (std::vector<QString>{"folder:" + pathToQ(homeFolder()), "message:Done !"}));
    EXPECT_EQ(favoritesFolder(registry), dir / "Fav");
    // The folder's own files and its subfolder come in file-system order.
    const Lines imported = entries();
    ASSERT_EQ(imported.size(), 4u);
    EXPECT_EQ(Lines(imported.begin(), imported.begin() + 2), (Lines{"News|news", "Main"}));
    EXPECT_EQ(std::set<std::string>(imported.begin() + 2, imported.end()),
              (std::set<std::string>{"Fav|ie", "News|ie"}));
    const std::string saved = fileText("main.tex");
    EXPECT_NE(saved.find(crlf({"[Fav|ie]", "http://root/|Root", ""})), std::string::npos) << saved;
    EXPECT_NE(saved.find(crlf({"[News|ie]", "http://b/|B", ""})), std::string::npos) << saved;
    EXPECT_EQ(window->selectedSection(), 0);  // reloaded: the first section is shown

    // The next import takes the stored folder and adds nothing.
    prompter.clear();
    window->click("Import");
    EXPECT_EQ(seen(), (std::vector<QString>{"message:Done !"}));
    EXPECT_EQ(entries(), imported);
    EXPECT_EQ(fileText("main.tex"), saved);
}

TEST_F(ExchangeCommands, CancellingTheFolderDialogDoesNothing) {
    start();
    const std::string before = fileText("main.tex");
    prompter.files = {QString(), QString()};
    window->click("Import");
    window->click("Export");
    EXPECT_EQ(prompter.texts("folder").size(), 2u);
    EXPECT_TRUE(prompter.texts("message").empty());
    EXPECT_EQ(registry.readString(Hive::CurrentUser, kShellFoldersKey, kFavoritesValue),
              std::nullopt);
    EXPECT_EQ(fileText("main.tex"), before);
    EXPECT_EQ(entries(), (Lines{"News|news", "Main"}));
    EXPECT_EQ(listNames(dir / "Fav"), (Lines{"News", "Root.url"}));
}

TEST_F(ExchangeCommands, AnUnreadableShortcutShowsItsErrorAndWritesNothing) {
    storeFavorites();
    fs::create_symlink(dir / "nowhere", dir / "Fav/News/Broken.url");
    start();
    const std::string before = fileText("main.tex");
    window->click("Import");
    EXPECT_EQ(seen(), (std::vector<QString>{"error:Cannot open file " +
                                            pathToQ(dir / "Fav/News/Broken.url")}));
    EXPECT_EQ(fileText("main.tex"), before);
    EXPECT_EQ(entries(), (Lines{"News|news", "Main"}));
    EXPECT_EQ(listItems(), (std::vector<QString>{"News", "Main"}));
}

TEST_F(ExchangeCommands, AStoreThatCannotBeReadIsReportedAndKept) {
    fs::create_directories(fs::path(registry.path()).parent_path());
    writeBytes(registry.path(), "not a registry file\r\n");
    start();
    // The window's creation met it first, writing the browser's context-menu keys.
    ASSERT_EQ(prompter.errors().size(), 1u);
    prompter.clear();
    window->click("Import");
    window->click("Export");
    ASSERT_EQ(prompter.errors().size(), 2u);
    EXPECT_TRUE(prompter.errors()[0].contains(pathToQ(registry.path())))
        << prompter.errors()[0].toStdString();
    EXPECT_TRUE(prompter.texts("folder").empty());
    EXPECT_EQ(readBytes(registry.path()), "not a registry file\r\n");
}

TEST_F(ExchangeCommands, ExportWritesEverySectionAsShortcutsAndSaysDone) {
    storeFavorites();
    writeFile("main.tex", {"[Fav|ie]", "http://root2/|Second", "[Links]",
                           "http://l/|Home page|described", "http://x/|../escape"});
    start();
    window->click("Export");
    EXPECT_EQ(seen(), (std::vector<QString>{"message:Done !"}));
    EXPECT_EQ(listNames(dir / "Fav"), (Lines{"Links", "News", "Root.url", "Second.url"}));
    EXPECT_EQ(listNames(dir / "Fav/Links"), (Lines{"&#46;.&#47;escape.url", "Home page.url"}));
    EXPECT_EQ(readBytes(dir / "Fav/Links/Home page.url"),
              crlf({"[InternetShortcut]", "Url=http://l/"}));
}

TEST_F(ExchangeCommands, ExportThatCannotWriteEveryLinkSaysWhichInsteadOfDone) {
    storeFavorites();
    // 27 titles taken twice, then a section whose folder is a file.
    std::vector<std::string> catalogue{"[Links]"};
    for (int i = 0; i < 27; ++i) {
        catalogue.push_back("http://old/" + std::to_string(i) + "|T" + std::to_string(i));
        catalogue.push_back("http://new/" + std::to_string(i) + "|T" + std::to_string(i));
    }
    catalogue.insert(catalogue.end(), {"[Blocked]", "http://c/|C"});
    writeFile("main.tex", catalogue);
    writeBytes(dir / "Fav/Blocked", "a file where the folder would go");
    start();
    window->click("Export");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, "message");
    const QStringList lines = prompter.shown[0].text.split('\n');
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines.front().toStdString(),
              "28 of 55 links were not written to the Favorites folder " + dir / "Fav:");
    EXPECT_EQ(lines[1].toStdString(),
              "Section \"Links\", \"T0\" (http://old/0): the link http://new/0 of the same name "
              "in the same folder replaced it");
    EXPECT_EQ(lines.back(), "and 3 more.");
    EXPECT_EQ(readBytes(dir / "Fav/Links/T0.url"),
              crlf({"[InternetShortcut]", "Url=http://new/0"}));
}

TEST_F(ExchangeCommands, SectionExportWritesTheSelectedSection) {
    start();
    window->selectSection(1);
    fs::create_directories(dir / "out");
    prompter.files.push_back(pathToQ(dir / "out/Main.tex"));
    window->click("btExport");
    ASSERT_EQ(prompter.fileRequests.size(), 1u);
    const FileDialogRequest& r = prompter.fileRequests[0];
    EXPECT_TRUE(r.path.endsWith("/Main.tex")) << r.path.toStdString();
    EXPECT_EQ(r.filter, "Export files (*.tex)");
    EXPECT_EQ(r.defaultSuffix, "tex");
    EXPECT_EQ(readBytes(dir / "out/Main.tex"), crlf({"[Main|]", "http://m/|Home"}));
    EXPECT_TRUE(prompter.texts("message").empty());

    // Without a selection: the list-index error, no dialog, no file.
    prompter.clear();
    window->selectSection(-1);
    window->click("btExport");
    EXPECT_EQ(seen(), (std::vector<QString>{"error:List index out of bounds (-1)"}));
}

TEST_F(ExchangeCommands, WholeExportStoresSavePathAndTheDialogsStartThere) {
    writeFile("mirel.ini", {"[Main]", "SavePath=" + (dir / "exch/")});
    fs::create_directories(dir / "exch");
    fs::create_directories(dir / "other");
    start();

    prompter.files.push_back(pathToQ(dir / "other/all.tex"));
    window->click("ExportText");
    ASSERT_EQ(prompter.fileRequests.size(), 1u);
    EXPECT_EQ(prompter.fileRequests[0].path, pathToQ(dir / "exch/TextExport.tex"));
    EXPECT_EQ(prompter.fileRequests[0].filter, "Export files (*.tex)");
    EXPECT_EQ(readBytes(dir / "other/all.tex"),
              crlf({"[News|news]", "http://a/|A", "", "[Main]", "http://m/|Home", ""}));
    EXPECT_NE(fileText("mirel.ini").find("SavePath=" + (dir / "other/")), std::string::npos);
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});

    // The open dialog still starts where the settings said at start-up.
    prompter.files.push_back(QString());
    window->click("ImportText");
    EXPECT_EQ(prompter.fileRequests[1].path, pathToQ(dir / "exch"));
}

TEST_F(ExchangeCommands, TextImportMergesSavesAndReloads) {
    writeFile("in.tex", {"ignored", "[news|NEWS]", "HTTP://A/|a", "http://new/|New", "[Extra|x]",
                         "http://e/|E"});
    start();
    prompter.files.push_back(pathToQ(dir / "in.tex"));
    window->click("ImportText");
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_EQ(entries(), (Lines{"News|news", "Main", "Extra|x"}));
    EXPECT_EQ(links(0), (Lines{"http://a/|A", "http://new/|New"}));
    EXPECT_EQ(listItems(), (std::vector<QString>{"News", "Main", "Extra"}));
    EXPECT_EQ(fileText("main.tex").find("HTTP://A/"), std::string::npos);

    // A file that cannot be read changes nothing.
    prompter.clear();
    const std::string before = fileText("main.tex");
    prompter.files.push_back(pathToQ(dir / "missing.tex"));
    window->click("ImportText");
    EXPECT_EQ(seen(),
              (std::vector<QString>{"open:" + pathToQ(dir / "in.tex"),
                                    "error:Cannot open file " + pathToQ(dir / "missing.tex")}));
    EXPECT_EQ(fileText("main.tex"), before);
}

TEST_F(ExchangeCommands, PageImportWritesTheExchangeFileBesideThePage) {
    start();
    window->pageFileField()->setText(pathToQ(dir / "my.links.htm"));
    window->click("btStart");
    window->click("sohoBitBtn1");
    EXPECT_EQ(prompter.texts("message"),
              std::vector<QString>{"Done\n\rImport file " + pathToQ(dir / "my.tex")});
    EXPECT_EQ(fileText("my.tex"),
              crlf({"[News|news]", "http://a/|A", "", "[Main|td]", "http://m/|Home", ""}));

    // A page without the table: the list-index error and nothing written.
    prompter.clear();
    writeFile("bare.htm", {"<html>", "</html>"});
    window->pageFileField()->setText(pathToQ(dir / "bare.htm"));
    window->click("sohoBitBtn1");
    EXPECT_EQ(seen(), (std::vector<QString>{"error:List index out of bounds (2)"}));
    EXPECT_FALSE(exists(dir / "bare.tex"));
}

// No dialog of the window writes over the user's own files: the file chosen (or the
// one a command derives from the page path) is refused with a message naming what it
// is, and nothing of the user's changes.
TEST_F(ExchangeCommands, DialogsRefuseTheUsersOwnFiles) {
    struct Case {
        const char* control;
        std::string chosen;  // the dialog's answer, or the page path for sohoBitBtn1
        std::string refused, thing, what;
    } const cases[] = {
        {"ExportText", "main.tex", "main.tex", "the exchange file", "the catalogue file"},
        {"btExport", "MAIN.TEX.BAK", "MAIN.TEX.BAK", "the exchange file", "the catalogue's backup"},
        {"ExportBookmarks", "mirel.ini", "mirel.ini", "the bookmark file", "the settings file"},
        {"ExportBookmarks", "english.lng", "english.lng", "the bookmark file", "a language file"},
        {"sohoBitBtn1", "main.htm", "main.tex", "the exchange file", "the catalogue file"},
        {"mnSaveAsCss", "Main.tex", "Main.tex", "the style sheet", "the catalogue file"},
    };
    writeFile("english.lng", {"[Translations]"});
    writeFile("main.css", {"td {}"});
    start();
    window->close();  // the settings file is there from now on
    window->show();
    const std::string files[] = {"main.tex", "main.tex.bak", "mirel.ini", "english.lng",
                                 "main.css"};
    writeFile("main.tex.bak", {"the version before"});
    window->selectSection(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        std::map<std::string, std::string> before;
        for (const auto& f : files) before[f] = fileText(f);
        prompter.clear();
        if (std::string(c.control) == "sohoBitBtn1")
            window->pageFileField()->setText(pathToQ(dir / c.chosen));
        else
            prompter.files.push_back(pathToQ(dir / c.chosen));
        window->click(c.control);
        std::string thing = c.thing;
        thing[0] = 'T';
        EXPECT_EQ(prompter.errors(),
                  std::vector<QString>{pathToQ(thing + " cannot be written to " + dir / c.refused +
                                               ": that is " + c.what +
                                               ". Choose another file name for " + c.thing)});
        std::map<std::string, std::string> after;
        for (const auto& f : files) after[f] = fileText(f);
        EXPECT_EQ(after, before);
    }

    // A style sheet name typed on the Config page is where Save writes the style
    // sheet: not over the catalogue (the settings are saved before it).
    prompter.clear();
    const std::string catalogue = fileText("main.tex");
    window->combocss->setEditText("MAIN.TEX");
    window->click("btSave");
    EXPECT_EQ(
        prompter.errors(),
        std::vector<QString>{pathToQ("The style sheet cannot be written to " + dir / "main.tex" +
                                     ": that is the catalogue file. Choose another file "
                                     "name for the style sheet")});
    EXPECT_EQ(fileText("main.tex"), catalogue);
}

TEST_F(ExchangeCommands, BookmarkFilesComeInAndGoOutThroughTheFavoritesPage) {
    start();
    prompter.files.push_back(pathToQ(std::string(MIREL_TEST_DATA) + "/bookmarks/chromium.html"));
    window->click("ImportBookmarks");
    ASSERT_TRUE(prompter.errors().empty()) << prompter.errors()[0].toStdString();
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    const Lines imported = entries();
    ASSERT_GT(imported.size(), 2u);
    EXPECT_EQ(Lines(imported.begin(), imported.begin() + 2), (Lines{"News|news", "Main"}));
    const std::string saved = fileText("main.tex");

    prompter.files.push_back(pathToQ(dir / "out.html"));
    window->click("ExportBookmarks");
    ASSERT_TRUE(prompter.errors().empty());
    // What went out comes back without a change.
    prompter.files.push_back(pathToQ(dir / "out.html"));
    window->click("ImportBookmarks");
    EXPECT_EQ(fileText("main.tex"), saved);
    EXPECT_EQ(prompter.texts("message").size(), 3u);
}

// Links of a file that would run code in the start page: the window names them and asks;
// Yes imports them after the rest (a user's own bookmarklets), No leaves them out.
TEST_F(ExchangeCommands, AnImportAsksBeforeItTakesLinksThatRunCode) {
    const std::string file = dir / "b.html";
    writeBytes(
        file,
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://ok.example/\">ok</A>\n"
        "<DT><A HREF=\"javascript:alert(1)\">mine</A>\n</DL><p>\n");
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        writeFile("main.tex", {"[Main]", ""});
        start();
        prompter.clear();
        prompter.files.push_back(pathToQ(file));
        prompter.confirms.push_back(keep);
        window->click("ImportBookmarks");
        ASSERT_TRUE(prompter.errors().empty()) << prompter.errors()[0].toStdString();
        EXPECT_EQ(prompter.texts("confirm"),
                  std::vector<QString>{"1 link of " + pathToQ(file) +
                                       " was not imported: the address would run code in the "
                                       "start page (javascript:, vbscript: or data:).\nSection "
                                       "\"Bookmarks\", \"mine\" (javascript:alert(1))\n\nImport "
                                       "them as well? Only links you trust: they run in the start "
                                       "page when clicked."});
        Lines want = {"[Main]", "", "[Bookmarks]", "https://ok.example/|ok"};
        if (keep) want.push_back("javascript:alert(1)|mine");
        want.emplace_back();
        EXPECT_EQ(fileText("main.tex"), crlf(want));
        window.reset();
        form.reset();
    }
}

}  // namespace
}  // namespace mirel::test
