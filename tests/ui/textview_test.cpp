// The text view as a text field: keys move the caret, select and edit; a run of
// typing is one step of undo; the clipboard goes in at the caret.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include "uifixture.h"

namespace mirel::test {
namespace {

// The cases fill this in order, as {key}, {key, mods} or {key, mods, text}, and what is left out
// means no modifier and no text. Enter and Backspace thus arrive with an empty text, so the view
// has to act on their key code, while typed() sends key 0 and leaves only the text to go by.
struct Key {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text = {};
};
// A character typed.
Key typed(const QString& c) { return {0, Qt::NoModifier, c}; }
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// A key as the view gets it from the window: shortcuts asked first.
void press(TextView& view, const Key& k) {
    // The KeyPress follows whatever the view answers to the override. All three events go straight
    // to the view, so it needs neither the focus nor to be on screen, and sendEvent() returns only
    // once each is handled, so callers can check the result at once.
    QKeyEvent over(QEvent::ShortcutOverride, k.key, k.mods, k.text);
    QApplication::sendEvent(&view, &over);
    QKeyEvent down(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(&view, &down);
    QKeyEvent up(QEvent::KeyRelease, k.key, k.mods, k.text);
    QApplication::sendEvent(&view, &up);
}

// Positions are {line, column}, both from 0, and columns count UTF-16 units. `caret` is where the
// keys start; `after` and `caretAfter` are the text and caret once all of them are handled.
struct KeysCase {
    const char* what;
    QString text;
    TextPos caret;
    std::vector<Key> keys;
    QString after;
    TextPos caretAfter;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeysCase. A failure then shows the case's description, which its numbered test name doesn't
// carry.
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.what; }

class TextViewKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(TextViewKeys, EditAndMoveAsInATextField) {
    const KeysCase& c = GetParam();
    TextView view;
    view.resize(400, 200);
    view.setPlainText(c.text);
    view.moveCaret(c.caret);
    for (const Key& k : c.keys) press(view, k);
    EXPECT_EQ(view.toPlainText(), c.after);
    EXPECT_EQ(view.caret(), c.caretAfter);
}

const QString kSmiley = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units

// Where a case ends in typing, the typed character marks where the caret went. Down from {0, 3}
// passes "x", one unit long, and reaches {2, 3}, so "!" gives "abc!d". Left from {0, 3} must land
// on 1, not 2, which would split the surrogate pair. Shift+Down from {0, 1} selects "b\nc", so
// Delete leaves "ad". In the Enter case the first undo takes back "d" and the second the line
// break, leaving "abc". Tests are named by index because GoogleTest names can't hold the spaces
// and signs of `what`; a case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextViewKeys,
    ::testing::Values(
        KeysCase{"typing", "ab", {0, 2}, {typed("c")}, "abc", {0, 3}},
        KeysCase{"Enter splits the line", "abcd", {0, 2}, {{Qt::Key_Return}}, "ab\ncd", {1, 0}},
        KeysCase{"Backspace at a line's start joins it to the one above",
                 "ab\ncd",
                 {1, 0},
                 {{Qt::Key_Backspace}},
                 "abcd",
                 {0, 2}},
        KeysCase{"Delete at a line's end joins the next",
                 "ab\ncd",
                 {0, 2},
                 {{Qt::Key_Delete}},
                 "abcd",
                 {0, 2}},
        KeysCase{"a selection typed over",
                 "abcd",
                 {0, 1},
                 {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, typed("X")},
                 "aXd",
                 {0, 2}},
        KeysCase{"a selection over lines erased",
                 "ab\ncd\nef",
                 {0, 1},
                 {{Qt::Key_Down, kShift}, {Qt::Key_Delete}},
                 "ad\nef",
                 {0, 1}},
        KeysCase{"everything selected and typed over",
                 "ab\ncd",
                 {0, 0},
                 {{Qt::Key_A, kCtrl}, typed("x")},
                 "x",
                 {0, 1}},
        KeysCase{"End", "abc", {0, 1}, {{Qt::Key_End}, typed("x")}, "abcx", {0, 4}},
        KeysCase{
            "Ctrl+End", "ab\ncd", {0, 0}, {{Qt::Key_End, kCtrl}, typed("x")}, "ab\ncdx", {1, 3}},
        KeysCase{
            "Ctrl+Home", "ab\ncd", {1, 1}, {{Qt::Key_Home, kCtrl}, typed("x")}, "xab\ncd", {0, 1}},
        KeysCase{"Down keeps the column past a short line",
                 "abcd\nx\nabcd",
                 {0, 3},
                 {{Qt::Key_Down}, {Qt::Key_Down}, typed("!")},
                 "abcd\nx\nabc!d",
                 {2, 4}},
        KeysCase{"Left steps over a character of two units",
                 "a" + kSmiley,
                 {0, 3},
                 {{Qt::Key_Left}, typed("b")},
                 "ab" + kSmiley,
                 {0, 2}},
        KeysCase{
            "Tab types a tab", "ab", {0, 1}, {{Qt::Key_Tab, Qt::NoModifier, "\t"}}, "a\tb", {0, 2}},
        KeysCase{"Ctrl+Right moves to the next word",
                 "one two",
                 {0, 0},
                 {{Qt::Key_Right, kCtrl}, typed("X")},
                 "one Xtwo",
                 {0, 5}},
        KeysCase{"Ctrl+Backspace erases the word before",
                 "one two",
                 {0, 7},
                 {{Qt::Key_Backspace, kCtrl}},
                 "one ",
                 {0, 4}},
        KeysCase{"a run of typing is undone at once",
                 "",
                 {0, 0},
                 {typed("a"), typed("b"), typed("c"), {Qt::Key_Z, kCtrl}},
                 "",
                 {0, 0}},
        KeysCase{"undone typing is done again",
                 "",
                 {0, 0},
                 {typed("a"), typed("b"), {Qt::Key_Z, kCtrl}, {Qt::Key_Z, kCtrl | kShift}},
                 "ab",
                 {0, 2}},
        KeysCase{"a run of erasing is undone at once",
                 "abc",
                 {0, 3},
                 {{Qt::Key_Backspace}, {Qt::Key_Backspace}, {Qt::Key_Z, kCtrl}},
                 "abc",
                 {0, 3}},
        KeysCase{"Enter is a step of its own",
                 "ab",
                 {0, 2},
                 {typed("c"), {Qt::Key_Return}, typed("d"), {Qt::Key_Z, kCtrl}, {Qt::Key_Z, kCtrl}},
                 "abc",
                 {0, 3}},
        KeysCase{"a move ends a run of typing",
                 "",
                 {0, 0},
                 {typed("a"), {Qt::Key_Home}, typed("b"), {Qt::Key_Z, kCtrl}},
                 "a",
                 {0, 0}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TextViewClipboard, PastesAtTheCaretAndCopiesTheSelection) {
    TextView view;
    view.setPlainText("ab");
    view.moveCaret({0, 1});
    // The CR LF pair must come in as one line break: "a" + "p|1", then "q|2" + "b", with the caret
    // after the three units of "q|2".
    QGuiApplication::clipboard()->setText("p|1\r\nq|2");
    press(view, {Qt::Key_V, kCtrl});
    EXPECT_EQ(view.toPlainText(), "ap|1\nq|2b");
    EXPECT_EQ(view.caret(), (TextPos{1, 3}));
    // The paste is one step of undo.
    press(view, {Qt::Key_Z, kCtrl});
    EXPECT_EQ(view.toPlainText(), "ab");

    view.moveCaret({0, 0});
    // With true the anchor stays at {0, 0}, so this selects "ab" instead of just moving.
    view.moveCaret({0, 2}, true);
    press(view, {Qt::Key_C, kCtrl});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    // No new selection is made here: cutting empties the text only if the copy left the selection
    // in place.
    press(view, {Qt::Key_X, kCtrl});
    EXPECT_EQ(view.toPlainText(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
}

TEST(TextViewLines, ShowingLinesLeavesNothingToUndoAndNothingEdited) {
    TextView view;
    view.showLines(LinkLines{"a|1", "b|2"});
    EXPECT_EQ(view.toPlainText(), "a|1\nb|2");
    EXPECT_FALSE(view.isModified());
    EXPECT_FALSE(view.isUndoAvailable());
    // With no step to take back, undo must leave the shown lines alone and not return to the empty
    // view before showLines().
    press(view, {Qt::Key_Z, kCtrl});
    EXPECT_EQ(view.toPlainText(), "a|1\nb|2");
    // An edit taken back still counts as an edit.
    press(view, typed("x"));
    press(view, {Qt::Key_Z, kCtrl});
    EXPECT_EQ(view.toPlainText(), "a|1\nb|2");
    // QTextDocument drops its modified flag when undo gets back to the clean state; this view must
    // keep its own set.
    EXPECT_TRUE(view.isModified());
}

// What goes back to the section: lines not edited keep their bytes, lines empty after
// space-trimming are left out.
TEST(TextViewLines, TheLinesStoredKeepUntouchedLinesAsTheyAre) {
    TextView view;
    view.showLines(LinkLines{"a|&#1040;", "   ", "b|2"});
    // The end is after "b|2", so the keys change that line to "b|2x" and add a fourth holding one
    // space. That line and the untouched "   " are both dropped, while the first keeps its
    // character reference as written.
    view.moveCaret(view.document().end());
    press(view, typed("x"));
    press(view, {Qt::Key_Return});
    press(view, typed(" "));
    EXPECT_EQ(view.document().stored(), (std::vector<std::string>{"a|&#1040;", "b|2x"}));
}

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

TEST_F(WindowTest, TheTextViewsContextMenuEditsIt) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    // The page comes first, since a control on a hidden page can't take the focus and focus()
    // would wait in vain.
    w.pg1->setCurrentWidget(w.tbText);
    focus(w.text);

    // A right click brings the menu up, with what needs a selection greyed.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              w.text->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.text->viewport(), &menuKey);
    auto* menu = w.find<QMenu>("TextMenu");
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    EXPECT_FALSE(w.find<QAction>("mnTextCopy")->isEnabled());
    EXPECT_TRUE(w.find<QAction>("mnTextPaste")->isEnabled());
    menu->hide();

    w.click("mnTextSelectAll");
    // click() asserts that the item is enabled, so Copy, greyed above, must be available again by
    // now.
    w.click("mnTextCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a|1");
    // This also drops the selection; otherwise the paste would replace "a|1" with itself.
    w.text->moveCaret(w.text->document().end());
    w.click("mnTextPaste");
    EXPECT_EQ(w.text->toPlainText(), "a|1a|1");
    w.click("mnTextUndo");
    EXPECT_EQ(w.text->toPlainText(), "a|1");
    w.click("mnTextRedo");
    EXPECT_EQ(w.text->toPlainText(), "a|1a|1");
    // The selection runs from where redo left the caret back to {0, 3}: after the pasted text,
    // that is columns 3 to 6, the second "a|1".
    w.text->moveCaret({0, 3}, true);
    w.click("mnTextDelete");
    EXPECT_EQ(w.text->toPlainText(), "a|1");

    // The focus leaves the view before the catalogue is read, and the edits above add up to the
    // file's single line.
    w.leave(w.text);
    EXPECT_EQ(links(0), std::vector<std::string>{"a|1"});
}

}  // namespace
}  // namespace mirel::test
