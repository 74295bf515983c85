// The window in the user's language: the Language box lists the language files,
// choosing or typing one translates the window at once, and the next start uses it.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>

#include "lang/language.h"
#include "platform/stores/profile.h"
#include "platform/text.h"
#include "ui/language/qtcomponents.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

const std::string kResources = std::string(MIREL_SOURCE_DIR) + "/resources/";

class Translation : public WindowTest {
protected:
    struct Reached {
        std::string path;
        ComponentRef target;
        std::string property;
    };

    void supply(const std::string& file) {
        std::filesystem::copy_file(kResources + file, dir / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Picks an entry of the Language box, as a click in its list does.
    void choose(const QString& name) {
        const int i = window->Lang->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        window->Lang->setCurrentIndex(i);
        emit window->Lang->activated(i);
    }
    // Types a name over the box's text.
    void type(const QString& name) {
        QLineEdit* edit = window->Lang->lineEdit();
        edit->selectAll();
        edit->insert(name);
    }
    QString tab(const char* page) {
        auto* w = window->find<QWidget>(page);
        auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
        return tabs->tabText(tabs->indexOf(w));
    }
    QString hint(const char* name) { return window->find<QWidget>(name)->toolTip(); }
    QString gridCaption(int column) { return window->gridHeader(column); }

    // The paths that reach a text property of the window, with what they reach.
    static std::vector<Reached> reachable(QtComponents& c) {
        std::vector<Reached> out;
        for (const std::string& path : mainWindowPaths()) {
            std::vector<std::string_view> parts = words(path, ".");
            const ComponentRef target = c.findComponent(parts[parts.size() - 2]);
            const std::string property(parts.back());
            if (target && c.kind(target, property) == PropertyKind::Text)
                out.push_back({path, target, property});
        }
        return out;
    }
    // Every reachable text is the file's, so the file names every one of them.
    void expectTexts(const std::string& file) {
        QtComponents c(&window->form());
        const Profile lng(kResources + file);
        for (const Reached& r : reachable(c)) {
            std::string want = lng.readString("Translations", r.path, "");
            EXPECT_NE(want, "") << file << " has no text for " << r.path;
            for (char& ch : want)
                if (ch == '~') ch = '\t';
            EXPECT_EQ(toQ(c.text(r.target, r.property)), toQ(want)) << file << ": " << r.path;
        }
    }
};

TEST_F(Translation, ChoosingALanguageTranslatesAtOnceAndBackAgain) {
    supply("english.lng");
    supply("russian.lng");
    Window& w = start();
    QtComponents c(&w.form());
    // Every control of the window that a path names is found by it, the new
    // toolbar buttons and menu item included.
    const std::size_t paths = reachable(c).size();
    EXPECT_GE(paths, 55u);
    EXPECT_EQ(tab("tbLink"), QStringLiteral("&Link"));

    choose(QStringLiteral("russian.lng"));
    expectTexts("russian.lng");
    EXPECT_EQ(tab("tbLink"), QStringLiteral("Ссы&лки"));
    EXPECT_EQ(hint("btNew1"), QStringLiteral("Новый раздел (Insert)"));
    EXPECT_EQ(hint("btAddStyle"), QStringLiteral("Добавить стиль"));
    EXPECT_EQ(w.find<QAction>("btStyle")->text(), QStringLiteral("Свой с&тиль"));
    EXPECT_EQ(w.find<QLabel>("Label1")->text(), QStringLiteral("Избранное браузера"));
    // The grid's captions follow at once.
    EXPECT_EQ(gridCaption(0), QStringLiteral("Адрес"));

    choose(QStringLiteral("english.lng"));
    expectTexts("english.lng");
    EXPECT_EQ(tab("tbLink"), QStringLiteral("&Link"));
    EXPECT_EQ(w.find<QMenu>("mnFile")->title(), QStringLiteral("&File"));
    EXPECT_TRUE(prompter.errors().empty());
}

TEST_F(Translation, TheChosenLanguageIsKeptForTheNextStart) {
    supply("english.lng");
    supply("russian.lng");
    Window& w = start();
    choose(QStringLiteral("russian.lng"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Language", ""), "russian.lng");

    Window& again = start();
    EXPECT_EQ(again.Lang->currentText(), QStringLiteral("russian.lng"));
    EXPECT_EQ(tab("TabSheet1"), QStringLiteral("&Настройки"));
    // The file was set before the catalogue loaded: the first section's grid is Russian.
    EXPECT_EQ(gridCaption(0), QStringLiteral("Адрес"));
    EXPECT_EQ(gridCaption(1), QStringLiteral("Название"));
}

// The arrow keys in the Language box go on from the language in use, whatever the order
// the folder lists the files in.
TEST_F(Translation, TheArrowKeysInTheLanguageBoxGoOnFromTheLanguageInUse) {
    supply("english.lng");
    supply("russian.lng");
    for (const char* start : {"english.lng", "russian.lng"}) {
        writeFile("mirel.ini", {"[Main]", std::string("Language=") + start});
        Window& w = startActive();
        ASSERT_EQ(w.Lang->itemText(w.Lang->currentIndex()), QString::fromLatin1(start));
        const QString before = tab("tbLink");
        focus(w.Lang);
        pressKey(w.Lang->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_NE(w.Lang->currentText(), QString::fromLatin1(start)) << start;
        EXPECT_NE(tab("tbLink"), before) << start << ": the other language is in use";
        EXPECT_TRUE(w.close());
        form.reset();
    }
}

TEST_F(Translation, ChoosingTheLanguageInUseTranslatesAgain) {
    supply("russian.lng");
    writeFile("mirel.ini", {"[Main]", "Language=russian.lng"});
    Window& w = start();
    EXPECT_EQ(hint("btNew1"), QStringLiteral("Новый раздел (Insert)"));
    w.find<QWidget>("btNew1")->setToolTip(QStringLiteral("changed"));
    choose(QStringLiteral("russian.lng"));
    EXPECT_EQ(hint("btNew1"), QStringLiteral("Новый раздел (Insert)"));
}

TEST_F(Translation, ATypedNameTranslatesOnlyFromAFileOfTheProgramFolder) {
    supply("russian.lng");
    std::filesystem::copy_file(kResources + "russian.lng", dir / "extra.txt");
    Window& w = start();
    ASSERT_EQ(w.Lang->count(), 1);

    type(QStringLiteral("extra.tx"));  // halfway: no such file
    EXPECT_EQ(tab("tbLink"), QStringLiteral("Link"));
    type(QStringLiteral("extra.txt"));
    EXPECT_EQ(tab("tbLink"), QStringLiteral("Ссы&лки"));

    // A path to a file elsewhere, and a name that is no file: nothing changes, and
    // the settings keep the text as typed.
    const std::string elsewhere = kResources + "english.lng";
    type(QString::fromStdString(elsewhere));
    type(QStringLiteral("missing.lng"));
    EXPECT_EQ(tab("tbLink"), QStringLiteral("Ссы&лки"));
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_TRUE(w.close());
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Language", ""), "missing.lng");
}

TEST_F(Translation, LanguageFilesAreListedWithFoldersAndNoneLeavesTheBuiltInTexts) {
    {
        Window& w = start();
        EXPECT_EQ(w.Lang->count(), 0);
        EXPECT_EQ(w.Lang->currentText(), QStringLiteral("english.lng"));
        EXPECT_EQ(tab("tbLink"), QStringLiteral("Link"));
        EXPECT_EQ(hint("btAddStyle"), QStringLiteral("Add Css file"));
        EXPECT_TRUE(prompter.errors().empty());
        EXPECT_TRUE(w.close());
    }
    // A folder that matches is listed too; choosing it translates nothing.
    supply("russian.lng");
    std::filesystem::create_directory(dir / "old.lng");
    writeFile("notes.txt", {"x"});
    Window& w = start();
    std::vector<QString> items;
    for (int i = 0; i < w.Lang->count(); ++i) items.push_back(w.Lang->itemText(i));
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<QString>{"old.lng", "russian.lng"}));
    choose(QStringLiteral("old.lng"));
    EXPECT_EQ(tab("tbLink"), QStringLiteral("Link"));
    EXPECT_TRUE(prompter.errors().empty());
}

TEST_F(Translation, TheDialogsOfTheWindowAreNotTranslated) {
    Window& w = start();
    QtComponents components(&w.form());
    // The dialogs belong to the window but keep their own controls: the entry
    // dialogs' OK is not the Favorites page's "sohoBitBtn1", the Color tool's label
    // is not the window's "Label1".
    EXPECT_EQ(QtComponents::object(components.findComponent("sohoBitBtn1")),
              w.find<QObject>("sohoBitBtn1"));
    EXPECT_EQ(QtComponents::object(components.findComponent("Label1")), w.find<QObject>("Label1"));
    EXPECT_FALSE(components.findComponent("edit"));
}

}  // namespace
}  // namespace mirel::test
