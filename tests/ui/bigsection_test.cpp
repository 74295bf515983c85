// The link views over large sections: the grid and the text view read the section's
// lines where they are, so these check the rows far from the top, the ends, and the
// take-backs that must change nothing.
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <functional>

#include "ui/commands/pagecommands.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

constexpr int kLinks = 60000;

std::string linkAt(int i) { return "u" + std::to_string(i) + "|t" + std::to_string(i); }

class BigSection : public WindowTest {
protected:
    void SetUp() override {
        std::vector<std::string> lines{"[Big]"};
        for (int i = 0; i < kLinks; ++i) lines.push_back(linkAt(i));
        lines.insert(lines.end(), {"[Small]", "s|1"});
        writeFile("main.tex", lines);
    }
};

TEST_F(BigSection, EditingACellOfRow50000ReachesOnlyThatLine) {
    Window& w = startActive();
    w.grid->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.grid->hasFocus(); }));
    w.setCurrentCell(49999, 1);
    w.editCell(49999, 1);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_EQ(editor->text(), "t49999");
    editor->setText("changed");
    w.zag->setFocus();  // leaving the grid from inside the cell editor
    ASSERT_TRUE(waitFor([&] { return w.zag->hasFocus(); }));

    ASSERT_EQ(links(0).size(), static_cast<std::size_t>(kLinks));
    EXPECT_EQ(links(0)[49999], "u49999|changed");
    EXPECT_EQ(links(0)[49998], linkAt(49998));
    EXPECT_EQ(links(0)[50000], linkAt(50000));
    EXPECT_EQ(rows().row(50000), (GridRows::Row{"u49999", "changed", ""}));
    EXPECT_EQ(rows().selected(), 50000);
}

struct EndCase {
    int row;
    int delta;
    int changedLine;  // -1: nothing moves; else this line and the next are exchanged
    int selectedAfter;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.row << (c.delta < 0 ? " up" : " down");
}

class MoveAtTheEnds : public BigSection, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MoveAtTheEnds, MovesWithinTheSectionOnly) {
    Window& w = start();
    rows().select(GetParam().row);
    w.click(GetParam().delta < 0 ? "btUp2" : "btDown2");
    const auto& l = links(0);
    ASSERT_EQ(l.size(), static_cast<std::size_t>(kLinks));
    for (int i : {0, 1, kLinks - 2, kLinks - 1}) {
        const int c = GetParam().changedLine;
        const int from = c < 0 ? i : i == c ? c + 1 : i == c + 1 ? c : i;
        EXPECT_EQ(l[static_cast<std::size_t>(i)], linkAt(from)) << i;
    }
    EXPECT_EQ(rows().selected(), GetParam().selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveAtTheEnds,
                         ::testing::Values(EndCase{1, -1, -1, 1}, EndCase{1, +1, 0, 2},
                                           EndCase{kLinks, +1, -1, kLinks},
                                           EndCase{kLinks, -1, kLinks - 2, kLinks - 1}));

TEST_F(BigSection, SwitchingSectionsWithTheTextPageShownShowsEachAndKeepsWhatWasTyped) {
    Window& w = startActive();
    w.pg1->setCurrentWidget(w.tbText);
    ASSERT_EQ(w.text->document().lineCount(), kLinks);
    EXPECT_EQ(w.text->document().line(kLinks - 1).toStdString(), linkAt(kLinks - 1));

    w.main->setFocus();
    w.main->setCurrentRow(1);
    EXPECT_EQ(w.text->toPlainText(), "s|1");

    w.text->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.text->hasFocus(); }));
    w.text->setPlainText("typed|1\n\nmore|2");
    w.main->setFocus();
    w.main->setCurrentRow(0);
    EXPECT_EQ(links(1), (std::vector<std::string>{"typed|1", "more|2"}));
    EXPECT_EQ(w.text->document().lineCount(), kLinks);
    EXPECT_EQ(links(0).size(), static_cast<std::size_t>(kLinks));
}

// --- The text view over the section's own lines --------------------------------------

TEST_F(BigSection, TheTextPageShowsEveryLineAtOnceWithNothingToUndo) {
    Window& w = startActive();
    w.pg1->setCurrentWidget(w.tbText);
    ASSERT_EQ(w.text->document().lineCount(), kLinks);
    EXPECT_FALSE(w.text->isUndoAvailable());
    EXPECT_FALSE(w.text->isModified());
    EXPECT_EQ(w.text->caret(), (TextPos{0, 0}));
    EXPECT_EQ(w.text->document().line(kLinks - 1).toStdString(), linkAt(kLinks - 1));
}

TEST_F(BigSection, AnotherSectionChosenOnTheTextPageIsWhatItShows) {
    Window& w = startActive();
    w.pg1->setCurrentWidget(w.tbText);
    w.main->setFocus();
    w.main->setCurrentRow(1);
    EXPECT_EQ(w.text->toPlainText(), "s|1");
    ASSERT_EQ(links(0).size(), static_cast<std::size_t>(kLinks));
    EXPECT_EQ(links(1), std::vector<std::string>{"s|1"});

    w.main->setCurrentRow(0);
    EXPECT_EQ(w.text->document().lineCount(), kLinks);
}

TEST_F(BigSection, LeavingTheTextPageUnchangedTakesNothingBackAndTypingLaterDoes) {
    Window& w = startActive();
    w.pg1->setCurrentWidget(w.tbText);
    focus(w.text);
    w.pg1->setCurrentWidget(w.tbGrid);  // leaving the text page
    ASSERT_EQ(links(0).size(), static_cast<std::size_t>(kLinks));
    EXPECT_EQ(links(0)[kLinks - 1], linkAt(kLinks - 1));

    w.pg1->setCurrentWidget(w.tbText);
    ASSERT_EQ(w.text->document().lineCount(), kLinks);
    focus(w.text);
    w.text->setPlainText("only|1");
    w.pg1->setCurrentWidget(w.tbGrid);
    ASSERT_TRUE(waitFor([&] { return !w.text->hasFocus(); }));
    EXPECT_EQ(links(0), std::vector<std::string>{"only|1"});
}

TEST_F(WindowTest, ATextViewThatWasNeverShownGivesNothingBack) {
    writeFile("main.tex", {"[A]", "a|1", "b|2"});
    Window& w = start();
    // Lines that a take-back from the text view would change: a line of spaces.
    w.setLinks(0, {"a|1", "   ", "b|2"});
    w.LoadRazdel(-1);
    rows().setCell(1, 2, "typed in the grid");
    w.views().tbTextExit();
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|1", "   ", "b|2"}));
    EXPECT_EQ(rows().cell(1, 2), "typed in the grid");
}

TEST_F(WindowTest, ATextViewShownAndLeftUnchangedGivesNothingBack) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    w.setLinks(0, {"a|1", "   ", "b|2"});
    w.LoadRazdel(-1);
    w.pg1->setCurrentWidget(w.tbText);
    w.text->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.text->hasFocus(); }));
    EXPECT_EQ(w.text->toPlainText(), "a|1\n   \nb|2");
    w.pg1->setCurrentWidget(w.tbGrid);
    ASSERT_TRUE(waitFor([&] { return !w.text->hasFocus(); }));
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|1", "   ", "b|2"}));
}

TEST_F(WindowTest, TakingBackKeepsTheCellsShownAsTheyWere) {
    writeFile("main.tex", {"[A]", "a|b| \t", "x|y"});
    Window& w = start();
    w.SaveRazdel();
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|b", "x|y"}));
    // The grid is not shown again by a take-back: the blank description stays.
    EXPECT_EQ(rows().row(1), (GridRows::Row{"a", "b", " \t"}));
    w.LoadRazdel(-1);
    EXPECT_EQ(rows().row(1), (GridRows::Row{"a", "b", ""}));
}

// --- Start written in the worker ---------------------------------------------------

class StartInTheWorker : public BigSection {
protected:
    void startAndWait(Window& w) {
        w.click("btStart");
        PageCommands& page = w.form().pageCommands();
        EXPECT_TRUE(page.busy());
        ASSERT_TRUE(waitFor([&] { return !page.busy(); }));
    }
};

TEST_F(StartInTheWorker, WritesTheSamePageAsAtOnce) {
    Window& w = start();
    w.form().pageCommands().job().setBackgroundLines(kLinks + 100);  // at once
    w.pageFileField()->setText(QString::fromStdString(dir / "now.htm"));
    w.click("btStart");
    ASSERT_FALSE(w.form().pageCommands().busy());

    w.form().pageCommands().job().setBackgroundLines(1);
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    // What the window changes meanwhile is not part of this page.
    startAndWait(w);
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(fileText("links.htm"), fileText("now.htm"));
    EXPECT_EQ(rows().count(), kLinks);
}

TEST_F(StartInTheWorker, ChangesToTheCatalogueMeanwhileAreNotInThePage) {
    Window& w = start();
    w.form().pageCommands().job().setBackgroundLines(kLinks + 100);  // at once
    w.pageFileField()->setText(QString::fromStdString(dir / "now.htm"));
    w.click("btStart");

    w.form().pageCommands().job().setBackgroundLines(1);
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    w.click("btStart");
    ASSERT_TRUE(w.form().pageCommands().busy());
    // Lines added to the big section, and the small one's replaced, while it writes.
    w.document().merge("Big", std::vector<std::string>{"added|while writing"});
    w.setLinks(1, {"replaced|too"});
    ASSERT_TRUE(waitFor([&] { return !w.form().pageCommands().busy(); }));
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(fileText("links.htm"), fileText("now.htm"));
    EXPECT_EQ(links(0).size(), static_cast<std::size_t>(kLinks + 1));
    EXPECT_EQ(links(0).back(), "added|while writing");
    EXPECT_EQ(links(1), std::vector<std::string>{"replaced|too"});
}

TEST_F(StartInTheWorker, ReportsAFailureOnceAndShowsTheSectionAgain) {
    Window& w = start();
    w.form().pageCommands().job().setBackgroundLines(1);
    w.pageFileField()->setText(QString::fromStdString(dir / "no-folder/links.htm"));
    rows().setCell(1, 1, "not taken back");
    startAndWait(w);
    EXPECT_EQ(prompter.errors(), std::vector<QString>{QString::fromStdString(
                                     "Cannot create file " + (dir / "no-folder/links.htm") +
                                     ": No such file or directory")});
    EXPECT_EQ(rows().cell(1, 1), "u0");
}

}  // namespace
}  // namespace mirel::test
