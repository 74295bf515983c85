// The window's keys: what each key runs depends on the control with the focus.
#include <algorithm>

#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>

#include "platform/stores/profile.h"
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
                   QKeySequence(QKeyCombination(c.mods, static_cast<Qt::Key>(c.key)))
                       .toString()
                       .toStdString());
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
        // Delete questions name what goes and take No for Enter.
        if (c.shownKind == "confirm") {
            EXPECT_TRUE(prompter.shown[0].defaultNo);
        }
    }
    prompter.confirms.clear();
    prompter.dialogs.clear();
    EXPECT_EQ(entries(), std::vector<std::string>{"A"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(
        KeyCase{"main", Qt::Key_Delete, Qt::NoModifier, "confirm", "Удалить раздел «A» ?"},
        KeyCase{"grid", Qt::Key_Delete, Qt::NoModifier, "confirm", "Удалить описание «a» ?"},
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
                         ::testing::Values(EnterCase{"zag", false}, EnterCase{"main", true},
                                           EnterCase{"grid", true}, EnterCase{"col", false},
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
namespace {

// At start the keyboard is in the section list.
TEST_F(WindowTest, TheSectionListHasTheFocusAtStart) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    EXPECT_TRUE(waitFor([&] { return w.main->hasFocus(); }));
}

// Tab and Shift+Tab leave the section list for the controls beside it and keep its
// row, as they leave any list.
TEST_F(WindowTest, TabLeavesTheSectionList) {
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|1", "[C]", "c|1"});
    Window& w = startActive();
    for (const Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
        w.selectSection(1);
        focus(w.main);
        pressKey(Qt::Key_Tab, mods);
        EXPECT_TRUE(waitFor([&] { return !w.main->hasFocus(); })) << int(mods);
        EXPECT_EQ(w.main->currentRow(), 1) << int(mods);
    }
}

// Alt+Up and Alt+Down move the section or link in the focused list one place, and
// do nothing past either end.
struct MoveCase {
    const char* control;
    int key;
    int row;  // the section selected, or the link's grid row
    std::vector<std::string> entries;
    std::vector<std::string> links;  // of section A
    QString said;
};
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.control << " " << QKeySequence(c.key).toString().toStdString() << " " << c.row;
}

class AltMoves : public WindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(AltMoves, MoveOnePlace) {
    const MoveCase& c = GetParam();
    writeFile("main.tex", {"[A]", "a|1", "b|2", "c|3", "[B]", "x|1", "[C]", "y|1"});
    Window& w = startActive();
    if (std::string(c.control) == "main") {
        w.selectSection(c.row);
        w.LoadRazdel(-1);
    } else {
        w.setCurrentCell(c.row, 1);
    }
    focus(w.find<QWidget>(c.control));
    pressKey(c.key, Qt::AltModifier);
    EXPECT_EQ(entries(), c.entries);
    EXPECT_EQ(links(static_cast<std::size_t>(std::find(c.entries.begin(), c.entries.end(), "A") -
                                             c.entries.begin())),
              c.links);
    EXPECT_EQ(w.find<QLabel>("StatusText")->text(), c.said);
    EXPECT_TRUE(prompter.shown.empty());
}

const std::vector<std::string> kSections = {"A", "B", "C"};
const std::vector<std::string> kLinks = {"a|1", "b|2", "c|3"};

INSTANTIATE_TEST_SUITE_P(
    Cases, AltMoves,
    ::testing::Values(
        MoveCase{"main", Qt::Key_Up, 1, {"B", "A", "C"}, kLinks, "Section «B» moved up"},
        MoveCase{"main", Qt::Key_Down, 0, {"B", "A", "C"}, kLinks, "Section «A» moved down"},
        MoveCase{"main", Qt::Key_Up, 0, kSections, kLinks, ""},
        MoveCase{"main", Qt::Key_Down, 2, kSections, kLinks, ""},
        MoveCase{"grid", Qt::Key_Up, 1, kSections, {"b|2", "a|1", "c|3"}, "Link b moved up"},
        MoveCase{"grid", Qt::Key_Down, 1, kSections, {"a|1", "c|3", "b|2"}, "Link b moved down"},
        MoveCase{"grid", Qt::Key_Up, 0, kSections, kLinks, ""},
        MoveCase{"grid", Qt::Key_Down, 2, kSections, kLinks, ""}));

// F6 goes between the section list and the link view on show, Shift+F6 back; it
// brings up no other link view of its own; from anywhere else F6 enters the list.
TEST_F(WindowTest, F6GoesBetweenTheSectionListAndTheViewOnShow) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    focus(w.zag);
    struct Step {
        Qt::KeyboardModifiers mods;
        QWidget* lands;
    };
    auto walk = [&](std::initializer_list<Step> steps, QWidget* page) {
        for (const Step& s : steps) {
            pressKey(Qt::Key_F6, s.mods);
            EXPECT_TRUE(waitFor([&] { return s.lands->hasFocus(); }))
                << s.lands->objectName().toStdString() << " after " << int(s.mods);
            EXPECT_TRUE(s.lands->isVisible()) << s.lands->objectName().toStdString();
            EXPECT_EQ(w.pg1->currentWidget(), page) << "F6 switches no view";
        }
    };
    walk({Step{Qt::NoModifier, w.main}, Step{Qt::NoModifier, w.grid}, Step{Qt::NoModifier, w.main},
          Step{Qt::ShiftModifier, w.grid}, Step{Qt::ShiftModifier, w.main}},
         w.tbGrid);
    // The user brings up the text view: F6 goes there from now on.
    w.pg1->setCurrentWidget(w.tbText);
    walk({Step{Qt::NoModifier, w.text}, Step{Qt::NoModifier, w.main},
          Step{Qt::ShiftModifier, w.text}},
         w.tbText);
    w.pg1->setCurrentWidget(w.tbGrid);
    // Reached by F6, the grid takes its own keys.
    focus(w.main);
    pressKey(Qt::Key_F6);
    prompter.dialogs.push_back(pressCancel());
    pressKey(Qt::Key_Insert);
    EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frNewAddr"});
}

// Ctrl+Tab and Ctrl+Page Down go to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to
// the one before, from wherever the focus is: a field, the grid, a multi-line editor.
TEST_F(WindowTest, CtrlTabAndCtrlPageKeysSwitchPagesFromAnywhere) {
    writeFile("main.tex", {"[A]", "a|1|x", "b|2|y"});
    Window& w = startActive();
    QWidget* config = w.find<QWidget>("TabSheet1");
    QWidget* favorites = w.find<QWidget>("TabSheet2");
    struct Case {
        const char* from;
        int key;
        Qt::KeyboardModifiers mods;
        QWidget* lands;  // the page brought up
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    for (const Case& c :
         {Case{"grid", Qt::Key_Tab, ctrl, favorites}, Case{"text", Qt::Key_Tab, ctrl, favorites},
          Case{"main", Qt::Key_PageDown, ctrl, favorites},
          Case{"grid", Qt::Key_Backtab, ctrlShift, config},
          Case{"text", Qt::Key_PageUp, ctrl, config}, Case{"zag", Qt::Key_Tab, ctrl, w.tbLink},
          Case{"Memo1", Qt::Key_Tab, ctrl, w.tbLink},
          Case{"Memo1", Qt::Key_PageUp, ctrl, favorites}}) {
        QWidget* control = w.find<QWidget>(c.from);
        w.page->setCurrentWidget(control == w.zag || control == w.Memo1 ? config : w.tbLink);
        w.pg1->setCurrentWidget(control == w.text ? w.tbText : w.tbGrid);
        focus(control);
        const QString memo = w.Memo1->toPlainText();
        pressKey(c.key, c.mods, c.key == Qt::Key_Tab ? "\t" : "");
        EXPECT_EQ(w.page->currentWidget(), c.lands) << c.from << " " << c.key;
        // The focus went along, and nothing was typed on the way.
        const QWidget* f = QApplication::focusWidget();
        EXPECT_TRUE(f && c.lands->isAncestorOf(f)) << c.from << " " << c.key;
        EXPECT_FALSE(w.text->toPlainText().contains(QLatin1Char('\t')));
        EXPECT_EQ(w.Memo1->toPlainText(), memo);
    }
}

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

// Where no text is being edited, Ctrl+V and Shift+Insert offer the clipboard's address.
TEST_F(WindowTest, PasteKeysOfferTheClipboardsAddressWhereNoTextIsEdited) {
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
                          Case{w.main, Qt::Key_V, Qt::ControlModifier},
                          Case{w.find<QWidget>("btNew2"), Qt::Key_V, Qt::ControlModifier},
                          Case{w.find<QWidget>("btNew2"), Qt::Key_Insert, Qt::ShiftModifier}}) {
        prompter.clear();
        prompter.dialogs.push_back(pressCancel());
        focus(c.control);
        pressKey(c.key, c.mods);
        EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frAddToRazd"})
            << c.control->objectName().toStdString() << " " << c.key;
    }
}

// Where text is edited, the paste keys paste the clipboard at the caret, as in any
// editor, and open nothing.
TEST_F(WindowTest, PasteKeysPasteAtTheCaretWhereTextIsEdited) {
    writeFile("main.tex", {"[A]", "a|1", "b|2|x"});
    const QString pasted = QStringLiteral("https://pasted.example/|Pasted line");
    desktop.clipboard = "http://clip/";
    struct Case {
        const char* where;
        int key;
        Qt::KeyboardModifiers mods;
    };
    for (const Case& c : {Case{"text", Qt::Key_V, Qt::ControlModifier},
                          Case{"text", Qt::Key_Insert, Qt::ShiftModifier},
                          Case{"cell", Qt::Key_V, Qt::ControlModifier},
                          Case{"cell", Qt::Key_Insert, Qt::ShiftModifier},
                          Case{"zag", Qt::Key_V, Qt::ControlModifier},
                          Case{"Memo1", Qt::Key_Insert, Qt::ShiftModifier}}) {
        SCOPED_TRACE(std::string(c.where) + " " + std::to_string(c.key));
        Window& w = startActive();
        prompter.clear();
        QGuiApplication::clipboard()->setText(pasted);
        const std::string where = c.where;
        if (where == "text") {
            // The caret at the start of the second line; the pasted line goes in front.
            w.pg1->setCurrentWidget(w.tbText);
            ASSERT_TRUE(waitFor([&] { return w.text->toPlainText() == "a|1\nb|2|x"; }));
            focus(w.text);
            w.text->moveCaret({1, 0});
            QGuiApplication::clipboard()->setText(pasted + "\n");
            pressKey(c.key, c.mods);
            w.leave(w.text);
            EXPECT_EQ(links(0), (std::vector<std::string>{"a|1", pasted.toStdString(), "b|2|x"}));
        } else if (where == "cell") {
            focus(w.grid);
            w.editCell(1, 1);
            ASSERT_TRUE(
                waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor->setCursorPosition(1);
            QGuiApplication::clipboard()->setText("+");
            pressKey(c.key, c.mods);
            EXPECT_EQ(editor->text(), "2+");
            pressKey(Qt::Key_Return, Qt::NoModifier, "\r");
            w.SaveRazdel();
            EXPECT_EQ(links(0), (std::vector<std::string>{"a|1", "b|2+|x"}));
        } else {
            auto* field = w.find<QWidget>(c.where);
            w.page->setCurrentWidget(w.find<QWidget>("TabSheet1"));
            focus(field);
            pressKey(c.key, c.mods);
            const QString now = where == "zag" ? w.zag->text() : w.Memo1->toPlainText();
            EXPECT_TRUE(now.contains(pasted)) << now.toStdString();
        }
        EXPECT_TRUE(prompter.shown.empty());
        form.reset();
    }
}

}  // namespace
}  // namespace mirel::test
