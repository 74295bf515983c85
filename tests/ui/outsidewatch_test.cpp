// The window under a catalogue file that another writer replaces: the change is merged
// with the window's own edits, shown, saved and undoable as one step.
#include <QLabel>
#include <cstdio>

#include "catalogue/document.h"
#include "catalogue/merge/mergebase.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

class OutsideWatchTest : public WindowTest {
protected:
    // As a sync client does it: a new file renamed over the old one.
    void replaceFromOutside(const Lines& lines) {
        writeBytes(dir / ".incoming", crlf(lines));
        ASSERT_EQ(std::rename((dir / ".incoming").c_str(), (dir / "main.tex").c_str()), 0);
    }
    QString status() { return window->find<QLabel>("StatusText")->text(); }
    // A link added in the grid and taken back into section 0, not saved.
    void addInWindow(const QString& address, const QString& title) {
        window->selectSection(0);
        window->LoadRazdel(-1);
        GridRows r = rows();
        const int row = r.append();
        r.setRow(row, {address, title, {}});
        window->SaveRazdel();
        QApplication::processEvents();  // the window waits again: the edit is a step
    }
};

TEST_F(OutsideWatchTest, EditsOnBothSidesAreMergedShownSavedAndUndoneAsOneStep) {
    writeFile("main.tex", {"[A]", "a|1", "b|2", "", "[B]", "c|3", ""});
    Window& w = start();
    addInWindow("mine", "Mine");
    replaceFromOutside({"[A]", "a|1", "", "[B]", "c|3", "d|4", ""});
    ASSERT_TRUE(waitFor([this] { return status().startsWith("Catalogue changed on disk"); }));
    EXPECT_EQ(status(), "Catalogue changed on disk: 1 link added, 1 deleted");
    EXPECT_EQ(links(0), (Lines{"a|1", "mine|Mine"}));
    EXPECT_EQ(links(1), (Lines{"c|3", "d|4"}));
    // Shown at once, on the section that was shown, and in the file.
    EXPECT_EQ(w.selectedSection(), 0);
    EXPECT_EQ(rows().cell(2, 1), "mine");
    const std::string merged = crlf({"[A]", "a|1", "mine|Mine", "", "[B]", "c|3", "d|4", ""});
    EXPECT_TRUE(waitFor([&] { return fileText("main.tex") == merged; }));
    EXPECT_TRUE(prompter.errors().empty());
    // One undo takes the merge back, and only the merge.
    w.click("mnUndo");
    EXPECT_EQ(links(0), (Lines{"a|1", "b|2", "mine|Mine"}));
    EXPECT_EQ(links(1), (Lines{"c|3"}));
    w.click("mnRedo");
    EXPECT_EQ(links(1), (Lines{"c|3", "d|4"}));
}

TEST_F(OutsideWatchTest, TheNextChangeStartsFromTheMergeTheWindowWrote) {
    writeFile("main.tex", {"[A]", "a", ""});
    start();
    replaceFromOutside({"[A]", "a", "x", ""});
    const std::string first = crlf({"[A]", "a", "x", ""});
    ASSERT_TRUE(
        waitFor([&] { return fileText("main.tex") == first && !form->isWindowModified(); }));
    // The other machine, from that version, deletes x again: it goes, it does not come back.
    replaceFromOutside({"[A]", "a", "y", ""});
    const std::string second = crlf({"[A]", "a", "y", ""});
    ASSERT_TRUE(waitFor([&] { return links(0) == Lines{"a", "y"}; })) << fileText("main.tex");
    EXPECT_TRUE(waitFor([&] { return fileText("main.tex") == second; }));
}

TEST_F(OutsideWatchTest, AFileReplacedWhileTheWindowSavesIsMergedBeforeItIsWritten) {
    writeFile("main.tex", {"[A]", "a", ""});
    Window& w = start();
    addInWindow("mine", "");
    // Replaced just before the save, and again while the save asks whether a merge that
    // removes links may go ahead: both versions are merged before anything is written.
    Lines many = {"[A]", "a"};
    for (int i = 0; i < 8; ++i) many.push_back("x" + std::to_string(i));
    many.emplace_back();
    writeFile("main.tex", many);
    form->document().SaveMain();  // knows the eight links now
    replaceFromOutside({"[A]", "a", ""});
    prompter.confirms.push_back(true);
    bool replacedAgain = false;
    MergeHooks hooks = form->document().mergeHooks();
    auto ask = hooks.confirmRemoval;
    hooks.confirmRemoval = [&, ask](const MergeOutcome& o) {
        if (!replacedAgain) {
            replacedAgain = true;
            replaceFromOutside({"[A]", "a", "", "[N]", "n", ""});
        }
        return ask(o);
    };
    form->document().setMergeHooks(hooks);
    w.click("sohoBitBtn3");
    EXPECT_TRUE(replacedAgain);
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "a", "", "[N]", "n", ""}));
    EXPECT_TRUE(prompter.errors().empty());
}

TEST_F(OutsideWatchTest, ConflictCopiesAreMergedAtStartAndWhileRunning) {
    writeFile("main.tex", {"[A]", "a", ""});
    // Left while the program was not running.
    writeFile("main (conflicted copy 2027-01-04 101500).tex", {"[A]", "a", "n", ""});
    Window& w = start();
    ASSERT_TRUE(waitFor([this] { return status().startsWith("Merged from"); }));
    EXPECT_EQ(status(), "Merged from main (conflicted copy 2027-01-04 101500).tex: 1 link added");
    // Moved aside once the merge is in the file.
    EXPECT_TRUE(waitFor(
        [this] { return exists(dir / "merged/main (conflicted copy 2027-01-04 101500).tex"); }));
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "a", "n", ""}));
    // One that appears while it runs, and one that is not a catalogue.
    writeBytes(dir / "main (conflicted copy).tex", std::string("\x89PNG\r\n\0\0", 8));
    ASSERT_TRUE(waitFor([this] { return status().startsWith("Not merged"); }));
    EXPECT_NE(status().indexOf("main (conflicted copy).tex is not a catalogue file"), -1);
    writeFile("main.sync-conflict-20270104-101500-ABCDEFG.tex", {"[A]", "a", "n", "s", ""});
    ASSERT_TRUE(waitFor([this] { return status().contains("sync-conflict"); }));
    EXPECT_EQ(links(0), (Lines{"a", "n", "s"}));
    EXPECT_TRUE(waitFor(
        [this] { return !exists(dir / "main.sync-conflict-20270104-101500-ABCDEFG.tex"); }));
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "a", "n", "s", ""}));
    EXPECT_TRUE(exists(dir / "main (conflicted copy).tex"));
    (void)w;
}

TEST_F(OutsideWatchTest, WithoutAKeptVersionNothingIsDeletedAndTheStatusSaysSo) {
    writeFile("main.tex", {"[A]", "a", "b", ""});
    start();
    ASSERT_EQ(run("rm -rf '" + MergeBase(form->document().filePath()).folder() + "'"), 0);
    replaceFromOutside({"[A]", "a", "c", ""});
    ASSERT_TRUE(waitFor([this] { return status().startsWith("Catalogue changed on disk"); }));
    EXPECT_EQ(status(),
              "Catalogue changed on disk: 1 link added (no earlier version was known to merge "
              "from, so nothing was deleted)");
    EXPECT_EQ(links(0), (Lines{"a", "b", "c"}));
}

TEST_F(OutsideWatchTest, TwoEditsOfOneLinkKeepTheWindowsAndRecordTheOther) {
    writeFile("main.tex", {"[A]", "a|old", ""});
    Window& w = start();
    w.selectSection(0);
    w.LoadRazdel(-1);
    rows().setRow(1, {"a", "mine", {}});
    w.SaveRazdel();
    QApplication::processEvents();
    replaceFromOutside({"[A]", "a|theirs", ""});
    ASSERT_TRUE(waitFor([this] { return status().contains("main.tex.conflicts"); }));
    EXPECT_EQ(links(0), (Lines{"a|mine"}));
    const std::string record = fileText("main.tex.conflicts");
    EXPECT_NE(record.find("not taken: a|theirs"), std::string::npos) << record;
    // The status line offers the record.
    w.click("StatusConflicts");
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0],
              QUrl::fromLocalFile(QString::fromStdString(dir / "main.tex.conflicts")));
}

}  // namespace
}  // namespace mirel::test
