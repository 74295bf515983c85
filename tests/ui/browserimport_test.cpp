// "Import from browser" on the Favorites page: the chooser of the profiles found in the
// user's home, another folder picked, and what lands in the catalogue.
#include <QLabel>
#include <QListWidget>
#include <cstdlib>
#include <filesystem>

#include "support/placesfixture.h"
#include "ui/browser/profilechooser.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kChromium = R"({"roots": {
  "bookmark_bar": {"name": "Bookmarks bar", "type": "folder", "children": [
    {"type": "folder", "name": "Работа", "children": [
      {"type": "url", "name": "Manual <beta>", "url": "https://docs.example.net/"}]}]},
  "other": {"name": "Other bookmarks", "type": "folder", "children": []}}})";

// UTF-8 text of a test as code-page bytes.
std::string cp1251(std::string_view utf8) { return CodePage::active().fromFileName(utf8); }

TfrBrowserProfiles& chooser(QDialog& d) { return static_cast<TfrBrowserProfiles&>(d); }

QStringList items(QDialog& d) {
    QStringList out;
    QListWidget* list = chooser(d).profiles();
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

void click(QDialog& d, const char* name) {
    d.findChild<QPushButton*>(QLatin1String(name))->click();
}

// A home folder of the test's own with the browsers' profiles in it.
struct ImportBrowser : WindowTest {
    std::string home = dir / "home";
    std::string config = dir / "home/.config";
    std::string savedHome, savedConfig;
    void SetUp() override {
        savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        savedConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        writeFile("main.tex", {"[Mine]", "x|X", ""});
    }
    void TearDown() override {
        WindowTest::TearDown();
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }
    std::string firefox() {
        std::string folder = home + "/.mozilla/firefox/a.default";
        fs::create_directories(folder);
        Places p(folder + "/places.sqlite");
        fillFirefox(p);
        writeBytes(home + "/.mozilla/firefox/profiles.ini",
                   "[Profile0]\nName=default\nIsRelative=1\nPath=a.default\nDefault=1\n");
        return folder;
    }
    std::string chromium(const std::string& json = kChromium) {
        std::string folder = config + "/chromium/Default";
        fs::create_directories(folder);
        writeBytes(folder + "/Bookmarks", json);
        return folder;
    }
};

TEST_F(ImportBrowser, TheChosenProfileIsMergedAndAgainAddsNothing) {
    const std::string ff = firefox(), cr = chromium();
    start();
    for (int round = 0; round < 2; ++round) {
        prompter.clear();
        QStringList offered;
        prompter.dialogs.push_back(pressOk([&](QDialog& d) {
            offered = items(d);
            EXPECT_EQ(chooser(d).profiles()->currentRow(), 0) << "the default Firefox first";
            chooser(d).profiles()->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        }));
        window->click("ImportBrowser");
        EXPECT_EQ(offered, (QStringList{"Firefox: default (default)  \u2014  " + pathToQ(ff),
                                        "Chromium: Default (default)  \u2014  " + pathToQ(cr)}));
        ASSERT_TRUE(prompter.errors().empty()) << prompter.errors()[0].toStdString();
        EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
        // The bar holds a folder only: a section of its own, empty, as in the bookmark
        // file import.
        EXPECT_EQ(
            fileText("main.tex"),
            crlf({"[Mine]", "x|X", "", "[Bookmarks bar]", "", cp1251("[Bookmarks bar / Работа]"),
                  "https://docs.example.net/|Manual &lt;beta&gt;", ""}));
    }
    EXPECT_EQ(listItems(),
              (std::vector<QString>{"Mine", "Bookmarks bar", "Bookmarks bar / Работа"}));

    // Cancel imports nothing.
    prompter.clear();
    prompter.dialogs.push_back(pressCancel());
    window->click("ImportBrowser");
    EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frBrowserProfiles"});
    EXPECT_TRUE(prompter.texts("message").empty());
}

TEST_F(ImportBrowser, AnotherFolderIsPickedWhenNoneIsFoundOrTheUserWantsOne) {
    const std::string elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    start();
    QString said;
    prompter.files = {pathToQ(dir.path()), QString(), pathToQ(elsewhere)};
    prompter.dialogs.push_back([&](QDialog& d) {
        EXPECT_TRUE(items(d).isEmpty());
        said = d.findChild<QLabel*>("Label1")->text();
        // A folder without a profile is said at once, and the chooser stays.
        click(d, "btOtherFolder");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The folder dialog cancelled: nothing happens.
        click(d, "btOtherFolder");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // A profile folder.
        Places p(elsewhere + "/places.sqlite");
        fillFirefox(p);
        click(d, "btOtherFolder");
    });
    window->click("ImportBrowser");
    EXPECT_TRUE(said.startsWith("No browser profile was found")) << said.toStdString();
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(
        prompter.errors()[0].endsWith("is no browser profile folder: it holds neither "
                                      "places.sqlite (Firefox) nor Bookmarks (Chromium, "
                                      "Google Chrome)"))
        << prompter.errors()[0].toStdString();
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_NE(fileText("main.tex").find("[Reading / Novels]"), std::string::npos);
}

TEST_F(ImportBrowser, AProfileThatCannotBeReadIsNamedAndNothingChanges) {
    const std::string cr = chromium(R"({"roots": {"other": {"children": [)"
                                    R"({"type": "url", "name": "ok", "url": "https://ok/"},)"
                                    R"({"type": "mystery"}]}}})");
    start();
    const std::string before = fileText("main.tex");
    prompter.dialogs.push_back(pressOk());
    window->click("ImportBrowser");
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(prompter.errors()[0].startsWith(
        pathToQ("Cannot import the browser profile " + cr + ": " + cr + "/Bookmarks: ")))
        << prompter.errors()[0].toStdString();
    EXPECT_TRUE(prompter.texts("message").empty());
    EXPECT_EQ(fileText("main.tex"), before);
    EXPECT_EQ(listItems(), std::vector<QString>{"Mine"});
}

TEST_F(ImportBrowser, TheButtonAndTheChooserSpeakTheWindowsLanguage) {
    fs::copy_file(std::string(MIREL_SOURCE_DIR) + "/resources/russian.lng", dir / "russian.lng");
    writeFile("mirel.ini", {"[Main]", "Language=russian.lng"});
    chromium();
    start();
    EXPECT_EQ(window->find<QPushButton>("ImportBrowser")->text(),
              QStringLiteral("Импорт из браузера"));
    QString caption, other;
    prompter.dialogs.push_back(pressCancel([&](QDialog& d) {
        caption = d.windowTitle();
        other = d.findChild<QPushButton*>("btOtherFolder")->text();
    }));
    window->click("ImportBrowser");
    EXPECT_EQ(caption, QStringLiteral("Импорт из браузера"));
    EXPECT_EQ(other, QStringLiteral("Другая папка..."));
}

}  // namespace
}  // namespace mirel::test
