// The window's keys: what each key runs depends on the control with the focus.
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>

#include "platform/profile.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

struct KeyCase {
    const char* control;
    int key;
    Qt::KeyboardModifiers mods;
    std::string shownKind;  // empty: nothing shown
    QString shownText;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << shownAs(std::string(c.control) + " " +
                   QKeySequence(c.key | c.mods).toString().toStdString());
}

class Keys : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, RunTheCommandOfTheFocusedControl) {
    const KeyCase& c = GetParam();
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    focus(w.find<QWidget>(c.control));
    prompter.confirms.push_back(false);
    prompter.dialogs.push_back(pressCancel());
    pressKey(c.key, c.mods);
    if (c.shownKind.empty()) {
        EXPECT_TRUE(prompter.shown.empty());
    } else {
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].kind, c.shownKind);
        EXPECT_EQ(prompter.shown[0].text, c.shownText);
    }
    prompter.confirms.clear();
    prompter.dialogs.clear();
    EXPECT_EQ(entries(), std::vector<std::string>{"A"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(KeyCase{"main", Qt::Key_Delete, Qt::NoModifier, "confirm", "Удалить раздел"},
                      KeyCase{"grid", Qt::Key_Delete, Qt::NoModifier, "confirm",
                              "Удалить описание ?"},
                      KeyCase{"main", Qt::Key_Insert, Qt::NoModifier, "dialog", "frNewRazdel"},
                      KeyCase{"main", Qt::Key_Insert, Qt::ShiftModifier, "dialog", "frNewRazdel"},
                      KeyCase{"grid", Qt::Key_Insert, Qt::NoModifier, "dialog", "frNewAddr"},
                      KeyCase{"grid", Qt::Key_Insert, Qt::ShiftModifier, "", ""},
                      KeyCase{"zag", Qt::Key_Delete, Qt::NoModifier, "", ""},
                      KeyCase{"zag", Qt::Key_Insert, Qt::NoModifier, "", ""}));

struct EnterCase {
    const char* control;
    bool runsStart;
};
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.control; }

class EnterKey : public WindowTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, RunsStartUnlessTheControlUsesEnter) {
    Window& w = startActive();
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    focus(w.find<QWidget>(GetParam().control));
    pressKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(exists(dir / "links.htm"), GetParam().runsStart);
}

INSTANTIATE_TEST_SUITE_P(Controls, EnterKey,
                         ::testing::Values(EnterCase{"zag", true}, EnterCase{"main", true},
                                           EnterCase{"grid", true}, EnterCase{"col", true},
                                           EnterCase{"Memo1", false}, EnterCase{"btNew1", false},
                                           EnterCase{"combocss", false}));

TEST_F(WindowTest, EnterInACellEditorFinishesTheEditOnly) {
    Window& w = startActive();
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    focus(w.grid);
    w.editCell(0, 0);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    pressKey(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(exists(dir / "links.htm"));
}

TEST_F(WindowTest, F2RunsStartOnceAndF3SavesTheConfiguration) {
    Window& w = startActive();
    // A page that cannot be written reports each run: one key press, one report.
    w.pageFileField()->setText(QString::fromStdString(dir / "no-folder/links.htm"));
    focus(w.grid);
    pressKey(Qt::Key_F2);
    EXPECT_EQ(prompter.errors().size(), 1u);

    w.zag->setText("Saved by F3");
    focus(w.Memo1);
    pressKey(Qt::Key_F3);
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Title", ""), "Saved by F3");
}

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

// Ctrl+V anywhere and Shift+Insert in the grid offer the clipboard's address.
TEST_F(WindowTest, PasteKeysOfferTheClipboardsAddress) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    desktop.clipboard = "http://clip/";
    struct Case {
        QWidget* control;
        int key;
        Qt::KeyboardModifiers mods;
    };
    for (const Case& c : {Case{w.grid, Qt::Key_V, Qt::ControlModifier},
                          Case{w.grid, Qt::Key_Insert, Qt::ShiftModifier},
                          Case{w.zag, Qt::Key_V, Qt::ControlModifier}}) {
        prompter.clear();
        prompter.dialogs.push_back(pressCancel());
        focus(c.control);
        pressKey(c.key, c.mods);
        EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frAddToRazd"})
            << c.control->objectName().toStdString() << " " << c.key;
    }
}

}  // namespace
}  // namespace mirel::test
