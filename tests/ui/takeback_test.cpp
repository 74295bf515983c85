// What the user typed reaches the section and the page whatever way Start is run, and
// the grid keeps the row the user is on.
#include <QLineEdit>
#include <QTableView>

#include "uifixture.h"

namespace mirel::test {
namespace {

// Checks that Start takes over text that is still being typed. A case puts the user on row 1,
// types into a cell or the text view, and starts by key, button or menu. It then waits for
// links.htm to appear and looks for the text both in that file and in the section's links. Last,
// the grid must still be on row 1. Focus and file checks go through waitFor because their effects
// may arrive a little later, so keep the waits in front of the steps that rely on them.
enum class Typed { CellEditorOpen, CellEdited, TextLine };
enum class StartBy { F2, Button, Menu, Enter };

// A case crosses where the text was typed with how Start is run; what is the label shown in test
// output.
struct StartCase {
    const char* what;
    Typed typed;
    StartBy by;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }

class StartTakesBack : public WindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTakesBack, WritesWhatIsTypedAndKeepsTheRow) {
    const StartCase& c = GetParam();
    // The user's row is the middle one of three, so a jump to the first or last row would be
    // noticed.
    writeFile("main.tex", {"[A]", "a|1", "b|2", "c|3"});
    Window& w = startActive();
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    w.pg1->setCurrentWidget(w.tbGrid);
    focus(w.grid);
    // Row 1, column 1 is the "2" of "b|2", so typing there must give "b|typing".
    w.setCurrentCell(1, 1);

    // Holds for both cell cases; the text view case replaces it, since it adds a fourth line and
    // leaves "b|2" alone.
    std::vector<std::string> expected = {"a|1", "b|typing", "c|3"};
    switch (c.typed) {
        case Typed::CellEditorOpen:
        case Typed::CellEdited: {
            w.editCell(1, 1);
            ASSERT_TRUE(
                waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor->setText("typing");
            if (c.typed == Typed::CellEdited) {
                pressKey(Qt::Key_Return, Qt::NoModifier, "\r");  // closes the editor only
                // The grid must have the focus back first, or the Return that is to run Start
                // could still reach the editor.
                ASSERT_TRUE(waitFor([&w] { return w.grid->hasFocus(); }));
            }
            break;
        }
        case Typed::TextLine:
            w.pg1->setCurrentWidget(w.tbText);
            focus(w.text);
            // With the caret at the end, the new line lands after "c|3" instead of splitting an
            // earlier one.
            w.text->moveCaret(w.text->document().end());
            w.text->insertPlainText("\nd|typing");
            expected = {"a|1", "b|2", "c|3", "d|typing"};
            break;
    }
    // A page that already existed would satisfy the wait below at once; this also shows that
    // closing the cell editor did not run Start.
    ASSERT_FALSE(exists(dir / "links.htm"));

    switch (c.by) {
        case StartBy::F2:
            pressKey(Qt::Key_F2);
            break;
        case StartBy::Button:
            w.click("btStart");
            break;
        case StartBy::Menu:
            w.click("mnStart");
            break;
        case StartBy::Enter:
            pressKey(Qt::Key_Return, Qt::NoModifier, "\r");
            break;
    }
    ASSERT_TRUE(waitFor([this] { return exists(dir / "links.htm"); }));
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_NE(fileText("links.htm").find("typing"), std::string::npos);
    EXPECT_EQ(links(0), expected);
    // The row the user was on stays the grid's selected row, so a Delete right after
    // Start removes that row.
    ASSERT_TRUE(waitFor([&w] { return w.grid->currentIndex().row() == 1; }))
        << w.grid->currentIndex().row();
    // The current row and the selected row are separate states in Qt, so the selection is checked
    // as well.
    EXPECT_TRUE(w.grid->selectionModel()->isRowSelected(1, QModelIndex()));
}

// Enter is paired with the closed editor alone, because in an open one the first Return just
// closes it.
INSTANTIATE_TEST_SUITE_P(
    Paths, StartTakesBack,
    ::testing::Values(StartCase{"cell editor open, F2", Typed::CellEditorOpen, StartBy::F2},
                      StartCase{"cell editor open, button", Typed::CellEditorOpen, StartBy::Button},
                      StartCase{"cell editor open, menu", Typed::CellEditorOpen, StartBy::Menu},
                      StartCase{"cell edited, Enter", Typed::CellEdited, StartBy::Enter},
                      StartCase{"cell edited, F2", Typed::CellEdited, StartBy::F2},
                      StartCase{"text line, F2", Typed::TextLine, StartBy::F2},
                      StartCase{"text line, button", Typed::TextLine, StartBy::Button},
                      StartCase{"text line, menu", Typed::TextLine, StartBy::Menu}));

// Refresh and leaving the text view show the section again: the user's row stays.
TEST_F(WindowTest, ReshowingTheSectionKeepsTheSelectedRow) {
    writeFile("main.tex", {"[A]", "a|1", "b|2", "c|3"});
    Window& w = startActive();
    // Puts the user on row 2, runs the given step and returns the row the grid is on afterwards.
    // Row 2 is used because a fall back to row 0 would show.
    const auto rowAfter = [&](const std::function<void()>& reshow) {
        w.pg1->setCurrentWidget(w.tbGrid);
        focus(w.grid);
        w.setCurrentCell(2, 0);
        reshow();
        return w.grid->currentIndex().row();
    };
    EXPECT_EQ(rowAfter([&] { w.click("btRefRazd"); }), 2);
    EXPECT_EQ(rowAfter([&] {
                  w.pg1->setCurrentWidget(w.tbText);
                  focus(w.text);
                  w.text->moveCaret(w.text->document().end());
                  w.text->insertPlainText("\nd|4");
                  // The added line reaches the section on leaving the text view, so without this
                  // call there would be no new links to show.
                  w.leave(w.text);
              }),
              2);
    // Proves that the text was really taken over: the section grew to four links while the user
    // stayed on "c|3".
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|1", "b|2", "c|3", "d|4"}));
}

}  // namespace
}  // namespace mirel::test
