// Typing another catalogue name into the Config page: the old catalogue's edits are
// saved first, and the views only ever show the selected section.
#include <sys/stat.h>

#include <QLineEdit>

#include "catalogue/document.h"
#include "platform/stores/profile.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

struct SwitchCase {
    const char* what;
    const char* name;  // typed into the catalogue field
    bool mainWritable;
    std::deque<int> choices;    // answers to "Save it elsewhere?"
    std::deque<QString> files;  // Save As answers, relative to the test folder
    const char* inUse;          // the catalogue file afterwards
    const char* editsIn;        // the file that holds the edit afterwards, or nullptr
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.what; }

class SwitchCatalogue : public WindowTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // A cell typed into and the grid left, as a user edits.
    void typeIntoCell(Window& w, int row, int column, const QString& text) {
        w.pg1->setCurrentWidget(w.tbGrid);
        focus(w.grid);
        w.setCurrentCell(row, column);
        w.editCell(row, column);
        ASSERT_TRUE(waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->setText(text);
        w.leave(w.grid);
    }
};

TEST_P(SwitchCatalogue, SavesTheOldOneFirstAndSelectsWhatItShows) {
    const SwitchCase& c = GetParam();
    writeFile("main.tex", {"[A]", "a|1"});
    writeFile("other.tex", {"[X]", "x|1", "[Y]"});
    Window& w = startActive();
    typeIntoCell(w, 0, 1, "edited");
    if (!c.mainWritable) {
        ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0444), 0);
    }
    prompter.choices = c.choices;
    for (const QString& f : c.files) prompter.files.push_back(pathToQ(dir / f.toStdString()));

    w.tex->setEditText(c.name);
    w.leave(w.tex);

    EXPECT_TRUE(prompter.choices.empty());
    EXPECT_TRUE(prompter.files.empty());
    EXPECT_EQ(w.document().fileName(), c.inUse);
    const std::string edited = crlf({"[A]", "a|edited", ""});
    EXPECT_EQ(fileText("main.tex") == edited, c.editsIn && std::string(c.editsIn) == "main.tex");
    if (c.editsIn) {
        EXPECT_EQ(fileText(c.editsIn), edited);
    }
    if (std::string(c.inUse) == "main.tex") {
        EXPECT_EQ(links(0), std::vector<std::string>{"a|edited"});  // still in the window
    } else {
        EXPECT_EQ(w.tex->currentText(), c.name);
    }

    // Whatever the views show is the selected section: a cell typed there is kept.
    ASSERT_EQ(w.selectedSection(), 0);
    typeIntoCell(w, 0, 2, "kept");
    EXPECT_EQ(rows().cell(1, 3), "kept");
    EXPECT_NE(links(0).at(0).find("|kept"), std::string::npos) << links(0).at(0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchCatalogue,
    ::testing::Values(
        SwitchCase{"to an existing file", "other.tex", true, {}, {}, "other.tex", "main.tex"},
        // Cancel to "Create the new catalogue?" keeps the one in use, edits and all.
        SwitchCase{
            "to a name without a file, cancel", "none.tex", true, {1}, {}, "main.tex", nullptr},
        SwitchCase{"save fails, cancel", "other.tex", false, {2}, {}, "main.tex", nullptr},
        SwitchCase{
            "save fails, switch without saving", "other.tex", false, {1}, {}, "other.tex", nullptr},
        SwitchCase{"save fails, save as",
                   "other.tex",
                   false,
                   {0},
                   {"rescued.tex"},
                   "other.tex",
                   "rescued.tex"}));

TEST_F(WindowTest, CancellingTheSwitchPutsTheNameInUseBack) {
    writeFile("other.tex", {"[X]"});
    Window& w = startActive();
    w.setLinks(0, {"unsaved|1"});
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0444), 0);
    prompter.choices = {2};
    w.tex->setEditText("other.tex");
    w.leave(w.tex);
    EXPECT_EQ(w.tex->currentText(), "main.tex");
    EXPECT_EQ(w.document().fileName(), "main.tex");
    EXPECT_EQ(prompter.texts("choose").size(), 1u);
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0644), 0);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Tex", ""), "main.tex");
}

// A name without a file is a new catalogue only when the user says so; its file is
// made when it is saved.
TEST_F(WindowTest, ANameWithoutAFileAsksBeforeMakingTheNewCatalogue) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    prompter.choices = {-1, 0};
    w.tex->setEditText("new.tex");
    w.leave(w.tex);
    EXPECT_EQ(w.tex->currentText(), "main.tex");  // Escape: the old name back
    EXPECT_EQ(w.document().fileName(), "main.tex");
    w.tex->setEditText("new.tex");
    w.leave(w.tex);
    EXPECT_EQ(prompter.texts("choose"),
              (std::vector<QString>{"Create the new catalogue new.tex? [Create|Cancel]",
                                    "Create the new catalogue new.tex? [Create|Cancel]"}));
    EXPECT_EQ(w.document().fileName(), "new.tex");
    ASSERT_TRUE(w.close());
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Tex", ""), "new.tex");
    EXPECT_TRUE(exists(dir / "new.tex"));
}

TEST_F(WindowTest, ASwitchWithoutEditsLeavesTheOldFileAndItsBackupAlone) {
    writeFile("main.tex", {"[A]", "a|1"});
    writeFile("main.tex.bak", {"[Old]"});
    writeFile("other.tex", {"[X]"});
    Window& w = startActive();
    w.tex->setEditText("other.tex");
    w.leave(w.tex);
    EXPECT_EQ(w.document().fileName(), "other.tex");
    EXPECT_EQ(fileText("main.tex.bak"), crlf({"[Old]"}));
    EXPECT_EQ(listItems(), std::vector<QString>{"X"});
    EXPECT_EQ(w.selectedSection(), 0);
}

}  // namespace
}  // namespace mirel::test
