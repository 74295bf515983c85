// Characters the code page cannot hold, "|" inside a field, and paths outside the code
// page, from the controls to the files and back.
#include <QLineEdit>
#include <filesystem>

#include "exchange/favorites.h"
#include "platform/stores/profile.h"
#include "platform/text.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const QString kCafe = QString::fromUtf8("Caf\xc3\xa9 M\xc3\xbcller \xe2\x80\x94 5\xe2\x82\xac");
// The same in windows-1251: the dash and the euro sign are in it, é and ü are not.
const std::string kCafeStored = "Caf&#233; M&#252;ller \x97 5\x88";

struct TypedCase {
    const char* where;  // "cell": the grid's title cell; "text": a line of the text view
    QString typed;
    std::string line;      // the link line stored
    QString textViewLine;  // the line the text view shows for it
    QString titleCell;     // the grid's title cell showing it
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.where << " " << c.line; }

class Typed : public WindowTest, public ::testing::WithParamInterface<TypedCase> {
protected:
    void type(Window& w) {
        const TypedCase& c = GetParam();
        if (std::string(c.where) == "text") {
            w.text->setPlainText(c.typed);
            w.leave(w.text);
            return;
        }
        w.grid->setFocus();
        ASSERT_TRUE(waitFor([&] { return w.grid->hasFocus(); }));
        w.setCurrentCell(0, 1);
        w.editCell(0, 1);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(c.typed);
        w.zag->setFocus();
        ASSERT_TRUE(waitFor([&] { return w.zag->hasFocus(); }));
    }
};

TEST_P(Typed, IsStoredWithoutLossAndShownAsTyped) {
    const TypedCase& c = GetParam();
    writeFile("main.tex", {"[Main]", "http://a/|old|desc"});
    Window& w = startActive();
    type(w);
    EXPECT_EQ(links(0), Lines{c.line});

    // The page shows the references as the characters.
    w.pageFileField()->setText(pathToQ(dir / "links.htm"));
    w.click("btStart");
    EXPECT_NE(fileText("links.htm").find(std::string(field(c.line, 2))), std::string::npos);

    // Saved, loaded again and taken back from both views: the same bytes.
    w.click("btSave1");
    EXPECT_EQ(fileText("main.tex"), crlf({"[Main]", c.line, ""}));
    w.click("btRefresh");
    EXPECT_EQ(rows().cell(1, 2), c.titleCell);
    EXPECT_EQ(w.shownText(), c.textViewLine);
    w.SaveRazdel();
    w.leave(w.text);
    EXPECT_EQ(links(0), Lines{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Typed,
    ::testing::Values(
        TypedCase{"cell", kCafe, "http://a/|" + kCafeStored + "|desc",
                  "http://a/|" + kCafe + "|desc", kCafe},
        TypedCase{"text", "http://a/|" + kCafe + "|desc", "http://a/|" + kCafeStored + "|desc",
                  "http://a/|" + kCafe + "|desc", kCafe},
        // A "|" in a cell is part of the title; the description stays the third field.
        TypedCase{"cell", "Work|Home", "http://a/|Work&#124;Home|desc",
                  "http://a/|Work&#124;Home|desc", "Work|Home"},
        // In the text view "|" separates fields, as it always did.
        TypedCase{"text", "http://a/|Work|Home", "http://a/|Work|Home", "http://a/|Work|Home",
                  "Work"},
        // Typed as it stands: the code page holds "A", so this is no reference of ours.
        TypedCase{"cell", "&#65;", "http://a/|&#65;|desc", "http://a/|&#65;|desc", "&#65;"},
        // What looks like a byte order mark at the start is a character like any other:
        // neither dropped nor taken to swap the bytes of the rest.
        TypedCase{"cell", QChar(0xFEFF) + QString("Home"), "http://a/|&#65279;Home|desc",
                  "http://a/|" + QString(QChar(0xFEFF)) + "Home|desc",
                  QChar(0xFEFF) + QString("Home")},
        TypedCase{"text", QChar(0xFFFE) + QString("http://a/|Home|desc"),
                  "&#65534;http://a/|Home|desc", QChar(0xFFFE) + QString("http://a/|Home|desc"),
                  "Home"}));

TEST_F(WindowTest, ASectionNameKeepsItsCharactersAndItsPipe) {
    writeFile("main.tex", {"[News|blue]", "a|b"});
    Window& w = start();
    const QString name = QString::fromUtf8("S\xc3\xa9ries|Home");
    prompter.inputs.push_back(name);
    w.click("btRename");
    EXPECT_EQ(entries(), Lines{"S&#233;ries&#124;Home|blue"});
    EXPECT_EQ(listItems(), std::vector<QString>{name});

    // The section dialog edits the whole entry text: there "|" separates the style.
    prompter.dialogs.push_back(pressOk([&](QDialog& d) {
        auto& dlg = static_cast<TfrNewRazdel&>(d);
        EXPECT_EQ(dlg.name(), QString::fromUtf8("S\xc3\xa9ries&#124;Home|blue"));
    }));
    w.doubleClickSection(0);
    EXPECT_EQ(entries(), Lines{"S&#233;ries&#124;Home|blue"});
}

// --- paths -------------------------------------------------------------------------

void shortcut(const std::string& path, const std::string& url) {
    fs::create_directories(fs::path(path).parent_path());
    writeBytes(path, crlf({"[InternetShortcut]", "URL=" + url}));
}

class FavoritesPath : public WindowTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FavoritesPath, IsStoredAsChosenAndUsedAsIs) {
    const std::string fav = dir / GetParam();
    shortcut(fav + "/Root.url", "http://root/");
    shortcut(fav + "/S\xc3\xa9ries/A.url", "http://a/");
    writeFile("main.tex", {"[Main]", "http://m/|M"});
    Window& w = start();
    prompter.files.push_back(pathToQ(fav));
    w.click("Import");
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(favoritesFolder(registry), fav);
    EXPECT_NE(readBytes(registry.path()).find("\"Favorites\"=\"" + fav + "\""), std::string::npos);
    const std::vector<QString> items = listItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(std::set<QString>(items.begin() + 1, items.end()),
              (std::set<QString>{QString::fromUtf8(GetParam().c_str()),
                                 QString::fromUtf8("S\xc3\xa9ries")}));

    prompter.clear();
    w.click("Export");
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_TRUE(fs::exists(fav + "/Main/M.url"));
    EXPECT_EQ(listNames(fav + "/S\xc3\xa9ries"), Lines{"A.url"});
}

INSTANTIATE_TEST_SUITE_P(OutsideTheCodePage, FavoritesPath,
                         ::testing::Values("Favoris \xc3\xa9", "\xe6\x94\xb6\xe8\x97\x8f"));

TEST_F(WindowTest, AStoredFavoritesFolderThatIsNotThereIsAskedForAgainNeverDone) {
    // As an earlier version stored a folder it could not name.
    const std::string broken = dir / "Favoris ?";
    setFavoritesFolder(registry, broken);
    writeFile("main.tex", {"[Main]", "http://m/|M"});
    Window& w = start();
    const std::string before = fileText("main.tex");
    prompter.files = {QString(), QString()};
    w.click("Import");
    w.click("Export");
    EXPECT_EQ(prompter.texts("folder").size(), 2u);
    EXPECT_TRUE(prompter.texts("message").empty());
    EXPECT_EQ(fileText("main.tex"), before);
    EXPECT_EQ(favoritesFolder(registry), broken);
    EXPECT_FALSE(fs::exists(broken));

    // The folder chosen now is used and stored.
    const std::string fav = dir / "Favoris \xc3\xa9";
    shortcut(fav + "/A.url", "http://a/");
    prompter.files = {pathToQ(fav)};
    w.click("Import");
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_EQ(favoritesFolder(registry), fav);
    EXPECT_EQ(links(1), Lines{"http://a/|A"});

    // A chosen folder that is gone by then is an error, not "Done !".
    prompter.clear();
    fs::remove_all(fav);
    prompter.files = {pathToQ(fav)};
    w.click("Export");
    EXPECT_EQ(prompter.errors(), std::vector<QString>{"Cannot open folder " + pathToQ(fav)});
    EXPECT_TRUE(prompter.texts("message").empty());
}

struct SavePathCase {
    const char* codePage;  // [Main] CodePage, empty: windows-1251
    bool stored;           // the settings file can hold the folder
};
void PrintTo(const SavePathCase& c, std::ostream* os) {
    *os << (*c.codePage ? c.codePage : "windows-1251");
}

class SavePath : public WindowTest, public ::testing::WithParamInterface<SavePathCase> {};

TEST_P(SavePath, ComesBackAsChosenOrIsNotRememberedWithAWarning) {
    const SavePathCase& c = GetParam();
    writeFile("mirel.ini", {"[Main]", std::string("CodePage=") + c.codePage});
    writeFile("main.tex", {"[Main]", "http://m/|M"});
    const std::string folder = dir / "out \xc3\xa9/";
    fs::create_directories(folder);
    Window& w = start();
    const std::string ini = fileText("mirel.ini");
    prompter.files.push_back(pathToQ(folder + "all.tex"));
    w.click("ExportText");
    if (!c.stored) {
        // The export is there; its folder is not remembered, and the user is told why.
        EXPECT_TRUE(prompter.errors().empty());
        EXPECT_EQ(prompter.texts("message"),
                  std::vector<QString>{"Done !\n\nThe export is written, but its folder is not "
                                       "remembered for the next time: The path " +
                                       pathToQ(folder) +
                                       " cannot be stored in the settings file: its code page "
                                       "windows-1251 cannot hold every character of it"});
        EXPECT_EQ(fileText("mirel.ini"), ini);
        EXPECT_TRUE(fs::exists(folder + "all.tex"));
        return;
    }
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_TRUE(fs::exists(folder + "all.tex"));
    w.close();
    // The next start opens the exchange dialogs in that very folder.
    start();
    prompter.files.push_back(QString());
    window->click("ImportText");
    EXPECT_EQ(prompter.fileRequests.back().path, pathToQ(folder.substr(0, folder.size() - 1)));
}

INSTANTIATE_TEST_SUITE_P(CodePages, SavePath,
                         ::testing::Values(SavePathCase{"", false}, SavePathCase{"UTF-8", true}));

TEST_F(WindowTest, APageFileTheSettingsFileCannotHoldIsRefusedOnSave) {
    Window& w = start();
    w.click("btSave");
    const std::string ini = fileText("mirel.ini");
    w.pageFileField()->setText(pathToQ(dir / "\xe6\x94\xb6/links.htm"));
    w.zag->setText(kCafe);
    w.click("btSave");
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(
        prompter.errors()[0].startsWith("The path " + pathToQ(dir / "\xe6\x94\xb6/links.htm")))
        << prompter.errors()[0].toStdString();
    EXPECT_EQ(fileText("mirel.ini"), ini);

    // A title is text: it keeps its characters as references.
    w.pageFileField()->setText(pathToQ(dir / "links.htm"));
    w.click("btSave");
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Title", ""), kCafeStored);
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "File", ""), dir / "links.htm");
}

}  // namespace
}  // namespace mirel::test
