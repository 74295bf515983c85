// The link views: how a section is shown, taken back from the grid and from the text
// view, and when leaving a view takes it back.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "platform/stores/profile.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

struct ShowCase {
    std::string line;
    GridRows::Row cells;
};
// Goes through shownAs because the lines hold blanks and bars that are hard to tell apart in a
// failure message.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << shownAs(c.line); }

class ShowLine : public WindowTest, public ::testing::WithParamInterface<ShowCase> {};

// The grid shows at most three fields and the text view the raw line, so what the split drops is
// still seen in the text view.
TEST_P(ShowLine, SplitsByTheFieldRule) {
    writeFile("main.tex", {"[S]", GetParam().line});
    Window& w = start();
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(rows().row(1), GetParam().cells);
    EXPECT_EQ(w.shownText().toStdString(), GetParam().line);
}

// Empty fields are skipped and not kept as blank cells: "a||c" fills address and title with a and
// c. A fourth field is not shown. Blanks around text are kept, as in " a ", but fields of blanks
// alone leave the row empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowLine,
    ::testing::Values(ShowCase{"a|b|c", {"a", "b", "c"}}, ShowCase{"a||c", {"a", "c", ""}},
                      ShowCase{"|b|c", {"b", "c", ""}}, ShowCase{"a|b|c|d", {"a", "b", "c"}},
                      ShowCase{"x", {"x", "", ""}}, ShowCase{" a | b ", {" a ", " b ", ""}},
                      ShowCase{"|", {"", "", ""}}, ShowCase{" | ", {"", "", ""}}));

struct TakeBackCase {
    GridRows::Row cells;
    // The line the catalogue should hold after the cells are joined.
    std::string line;
};
void PrintTo(const TakeBackCase& c, std::ostream* os) {
    *os << shownAs((c.cells[0] + "," + c.cells[1] + "," + c.cells[2]).toStdString());
}

class TakeBackRow : public WindowTest, public ::testing::WithParamInterface<TakeBackCase> {};

// The reverse of ShowLine, and not its exact mirror: an empty title is written out, so a, "", c
// becomes "a||c", which would be shown again as a and c in the first two cells.
TEST_P(TakeBackRow, JoinsTheCellsAsTheyStand) {
    Window& w = start();
    rows().setRow(1, GetParam().cells);
    // Stores the grid's rows as the links of the section shown; until then the catalogue does not
    // have the cells set above.
    w.SaveRazdel();
    EXPECT_EQ(links(0), std::vector<std::string>{GetParam().line});
    EXPECT_EQ(w.shownText().toStdString(), GetParam().line);
}

// A description that is empty or only blanks goes together with its bar, while the bar after the
// address is always written, so three empty cells give "|". Blanks around other text stay.
INSTANTIATE_TEST_SUITE_P(Cases, TakeBackRow,
                         ::testing::Values(TakeBackCase{{"a", "b", "c"}, "a|b|c"},
                                           TakeBackCase{{"a", "b", ""}, "a|b"},
                                           TakeBackCase{{"a", "b", " \t"}, "a|b"},
                                           TakeBackCase{{"a", "", "c"}, "a||c"},
                                           TakeBackCase{{" a", "b ", " c "}, " a|b | c "},
                                           TakeBackCase{{"", "", ""}, "|"}));

// An untouched grid gives each line back as its cells join; lines already in that form
// are checked without being rebuilt, the rest rebuilt. One odd line among plain ones.
struct UntouchedCase {
    std::string line;
    std::string back;
};
void PrintTo(const UntouchedCase& c, std::ostream* os) { *os << shownAs(c.line); }

class UntouchedTakeBack : public WindowTest, public ::testing::WithParamInterface<UntouchedCase> {};

TEST_P(UntouchedTakeBack, GivesEachLineAsItsCellsJoin) {
    // The lines around the odd one are already in joined form, so they must come through unchanged
    // while the middle one is rebuilt.
    writeFile("main.tex", {"[A]", "n|1", GetParam().line, "m|2|d"});
    Window& w = start();
    w.SaveRazdel();
    EXPECT_EQ(links(0), (std::vector<std::string>{"n|1", GetParam().back, "m|2|d"}));
    w.SaveRazdel();  // a second take-back changes nothing more
    EXPECT_EQ(links(0), (std::vector<std::string>{"n|1", GetParam().back, "m|2|d"}));
}

// The results follow from splitting and then joining: "|a|b" is shown as a and b and comes back as
// "a|b"; "x" gains a bar; "a|b|c|d" loses its fourth field, as the grid has no cell for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UntouchedTakeBack,
    ::testing::Values(UntouchedCase{"a|b", "a|b"}, UntouchedCase{"a|b|c", "a|b|c"},
                      UntouchedCase{"a|b|", "a|b"}, UntouchedCase{"a|b| \t", "a|b"},
                      UntouchedCase{"a||c", "a|c"}, UntouchedCase{"|a|b", "a|b"},
                      UntouchedCase{"x", "x|"}, UntouchedCase{"x|", "x|"},
                      UntouchedCase{"a|b|c|d", "a|b|c"}, UntouchedCase{" a |b", " a |b"},
                      UntouchedCase{"|", "|"}));

TEST_F(WindowTest, ShowingASectionWithFewerLinksLeavesNoCellOfTheEarlierOne) {
    // A fills two rows of three cells, while B has a single line with nothing in it, so a row or
    // cell left over from A would be seen at once.
    writeFile("main.tex", {"[A]", "a|1|x", "b|2|y", "[B]", "|"});
    Window& w = start();
    w.selectSection(1);
    w.LoadRazdel(-1);
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(rows().row(1), (GridRows::Row{"", "", ""}));
}

struct TextCase {
    QString typed;
    std::vector<std::string> stored;    // when the text view is left
    std::vector<std::string> fromGrid;  // after a later take-back from the grid
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << shownAs(c.typed.toStdString()); }

class TextView : public WindowTest, public ::testing::WithParamInterface<TextCase> {};

// The text view stores lines raw, the grid stores them joined. The second take-back also shows
// that leaving the text view filled the grid, since it works on the new lines.
TEST_P(TextView, LeavingStoresTheNonBlankLinesAsTyped) {
    Window& w = start();
    w.text->setPlainText(GetParam().typed);
    w.leave(w.text);
    EXPECT_EQ(links(0), GetParam().stored);
    w.SaveRazdel();
    EXPECT_EQ(links(0), GetParam().fromGrid);
}

// Empty text stores no links, yet the grid keeps one blank row, which comes back as "|". The last
// literals are broken before c because a hex escape would otherwise take the c as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextView,
    ::testing::Values(TextCase{"x", {"x"}, {"x|"}}, TextCase{"", {}, {"|"}},
                      TextCase{"a|b|c|d", {"a|b|c|d"}, {"a|b|c"}},
                      TextCase{"a||c\n   \n\tb|t\n", {"a||c", "\tb|t"}, {"a|c", "\tb|t"}},
                      TextCase{" p | q ", {" p | q "}, {" p | q "}},
                      // A no-break space (0xA0 in the code page) is no plain space.
                      TextCase{QString::fromUtf8("a|b\xc2\xa0"
                                                 "c"),
                               {"a|b\xa0"
                                "c"},
                               {"a|b\xa0"
                                "c"}}));

// --- leaving the views with real focus changes ------------------------------------

TEST_F(WindowTest, LeavingTheGridTakesItBackButEditingACellDoesNot) {
    // The fourth field tells whether the grid was taken back: the grid cannot hold d, so any
    // take-back drops it.
    writeFile("main.tex", {"[A]", "a|b|c|d", "[B]", "x|y"});
    Window& w = startActive();
    w.grid->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.grid->hasFocus(); }));
    w.setCurrentCell(0, 1);
    w.editCell(0, 1);
    // Focus is now in the cell's editor, which belongs to the grid, so this must not count as
    // leaving it.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() != w.grid; }));
    EXPECT_EQ(links(0), std::vector<std::string>{"a|b|c|d"});  // still as stored

    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("B2");
    w.zag->setFocus();  // leaving from inside the cell editor
    ASSERT_TRUE(waitFor([&] { return w.zag->hasFocus(); }));
    // B2 shows that the open editor's text was committed before the grid was stored, and the
    // missing d that the take-back took place.
    EXPECT_EQ(links(0), std::vector<std::string>{"a|B2|c"});
}

TEST_F(WindowTest, ClickingAnotherSectionTakesTheGridBackFirst) {
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|2"});
    Window& w = startActive();
    w.grid->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.grid->hasFocus(); }));
    rows().setCell(1, 2, "changed");
    w.main->setFocus();
    w.main->setCurrentRow(1);
    // The edit has to be stored while A is still the section shown; stored after the switch, it
    // would be lost or land in B.
    EXPECT_EQ(links(0), std::vector<std::string>{"a|changed"});
    EXPECT_EQ(w.selectedSection(), 1);
    EXPECT_EQ(rows().cell(1, 1), "b");
}

TEST_F(WindowTest, LeavingTheTextPageStoresItsLines) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    w.pg1->setCurrentWidget(w.tbText);
    w.text->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.text->hasFocus(); }));
    w.text->setPlainText("q|r|s|t\n\nx");
    // Changing the page hides the text view, and the focus it loses by that is what stores its
    // lines.
    w.pg1->setCurrentWidget(w.tbGrid);
    ASSERT_TRUE(waitFor([&] { return !w.text->hasFocus(); }));
    EXPECT_EQ(links(0), (std::vector<std::string>{"q|r|s|t", "x"}));
    // The stored line keeps its fourth field, while the grid, filled again from it, shows the
    // first three.
    EXPECT_EQ(rows().row(1), (GridRows::Row{"q", "r", "s"}));
}

// --- the catalogue-file field -----------------------------------------------------

TEST_F(WindowTest, PassingThroughTheCatalogueFieldKeepsUnsavedEdits) {
    Window& w = start();
    w.setLinks(0, {"unsaved|1"});
    w.leave(w.tex);
    EXPECT_EQ(links(0), std::vector<std::string>{"unsaved|1"});
}

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

// The file has one link to a line, so a break kept in a cell would turn the rest of the text into
// links of its own.
TEST_F(WindowTest, ALineBreakPastedIntoACellCannotSplitTheCatalogueFile) {
    writeFile("main.tex", {"[A]", "a|b"});
    Window& w = start();
    // Each break character becomes one space: the \n gives one, the \r\n two, hence the double
    // space before "here".
    rows().setCell(1, 2, QStringLiteral("two\nlines\r\nhere"));
    // First the grid is taken back into the catalogue, then the catalogue is saved.
    w.click("sohoBitBtn2");
    w.click("sohoBitBtn3");
    EXPECT_EQ(links(0), std::vector<std::string>{"a|two lines  here"});
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "a|two lines  here", ""}));
}

}  // namespace
}  // namespace mirel::test
