// The style sheet chooser, its save commands and the colour value at the caret.
#include <unistd.h>

#include <filesystem>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

struct ColourCase {
    // The second of three lines in the editor; the fixed lines around it show that a replacement
    // stays within its own line.
    QString line;
    int column;                     // caret position in the second line
    std::optional<QColor> opensOn;  // none: no dialog
    QString after;                  // the line after choosing blue
};
// The column is printed too, because several cases share the same text and differ only in the
// caret.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << shownAs(c.line.toStdString() + " @" + std::to_string(c.column));
}

class ColourAtCaret : public WindowTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourAtCaret, ReplacesTheHexRunWithTheChosenColour) {
    Window& w = start();
    const ColourCase& c = GetParam();
    w.Memo1->setPlainText("body {}\n" + c.line + "\nend");
    QTextCursor cur(w.Memo1->document()->findBlockByNumber(1));
    cur.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.column);
    w.Memo1->setTextCursor(cur);
    // A colour is queued only if the dialog is expected. The other cases check instead that
    // nothing was shown.
    if (c.opensOn) prompter.colours.push_back(QColor(0, 0, 255));
    w.click("Color1");

    if (c.opensOn) {
        ASSERT_EQ(prompter.colourRequests.size(), 1u);
        EXPECT_EQ(prompter.colourRequests[0], *c.opensOn);
    } else {
        EXPECT_TRUE(prompter.shown.empty());
    }
    EXPECT_EQ(w.Memo1->toPlainText(), "body {}\n" + c.after + "\nend");
    const QTextCursor caret = w.Memo1->textCursor();
    EXPECT_EQ(caret.blockNumber(), 1);
    // The caret keeps its column even where the new value is longer or shorter than the run it
    // replaced.
    EXPECT_EQ(caret.positionInBlock(), c.column);
    EXPECT_FALSE(caret.hasSelection());
}

// The hex run is read in pairs from the left, and a lone last digit counts by itself: F00 gives
// F0, 0 and nothing, hence 240, 0, 0. In "background" the run is "bac", read as BA and 0C, and no
// "#" is needed. Of ABCDEF12 only six digits make the colour, but all eight are replaced. A caret
// just before the "#", column 15 in the second case, still finds the run; one at the end of the
// line does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourAtCaret,
    ::testing::Values(
        ColourCase{"td.news {color:#ff0000;}", 17, QColor(255, 0, 0), "td.news {color:#0000FF;}"},
        ColourCase{"td.news {color:#ff0000;}", 15, QColor(255, 0, 0), "td.news {color:#0000FF;}"},
        // The pivot ";" is no digit and neither is what follows: nothing happens.
        ColourCase{"td.news {color:#ff0000;}", 22, std::nullopt, "td.news {color:#ff0000;}"},
        ColourCase{"a {color:#F00}", 11, QColor(240, 0, 0), "a {color:#0000FF}"},
        ColourCase{"x:#ABCDEF12;", 3, QColor(0xAB, 0xCD, 0xEF), "x:#0000FF;"},
        ColourCase{"background", 2, QColor(0xBA, 0x0C, 0), "0000FFkground"},
        ColourCase{"p {color:#123456}", 17, std::nullopt, "p {color:#123456}"}));

TEST_F(WindowTest, CancellingTheColourDialogChangesNothing) {
    Window& w = start();
    w.Memo1->setPlainText("a {color:#ff0000}");
    QTextCursor cur(w.Memo1->document());
    // Position 12 is inside ff0000, so the dialog does open and the queued empty answer cancels
    // it.
    cur.setPosition(12);
    w.Memo1->setTextCursor(cur);
    prompter.colours.push_back(std::nullopt);
    w.click("Color1");
    EXPECT_EQ(w.Memo1->toPlainText(), "a {color:#ff0000}");
}

// A name typed into the chooser opens nothing until Enter; a name from the list
// opens when picked.
void enterName(Window& w, const QString& name) {
    w.combocss->setEditText(name);
    // Setting the text presses no key, so the signal for Enter is emitted by hand.
    emit w.combocss->lineEdit()->returnPressed();
}
// Qt emits textActivated only for a choice made by the user, not for setCurrentIndex, so the
// helper does both. A failed assertion leaves only this helper, and the calling test goes on.
void pickFromList(Window& w, const QString& name) {
    const int i = w.combocss->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    w.combocss->setCurrentIndex(i);
    emit w.combocss->textActivated(name);
}

TEST_F(WindowTest, ATypedStyleSheetNameOpensOnlyOnEnter) {
    writeFile("blue.css", {"body {color:blue}"});
    Window& w = start();
    // The last text is the full name of an existing file, and even that must not open before
    // Enter.
    for (const char* typed : {"b", "bl", "blue.cs", "blue.css"}) w.combocss->setEditText(typed);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(w.Memo1->toPlainText(), "");
    enterName(w, "blue.cs");
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_EQ(prompter.errors()[0].toStdString(), "Cannot open file " + dir / "blue.cs");
    enterName(w, "blue.css");
    EXPECT_EQ(w.Memo1->toPlainText(), "body {color:blue}");
    enterName(w, "  ");
    // Still the one error from blue.cs: a name of blanks is ignored without a message.
    EXPECT_EQ(prompter.shown.size(), 1u);
}

struct SwitchCase {
    int answer;  // Save, Discard, Cancel
    // The editor's text after the answer; only Cancel keeps what was typed.
    QString editor;
    std::string oldFile;
    // After Cancel the chooser must go back to the old name, although the new one had already been
    // picked.
    QString chooser;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.answer; }

class StyleSheetSwitch : public WindowTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StyleSheetSwitch, AsksBeforeUnsavedTextIsReplaced) {
    writeFile("main.css", {"p {}"});
    writeFile("blue.css", {"body {color:blue}"});
    Window& w = start();
    ASSERT_EQ(w.Memo1->toPlainText(), "p {}");
    pickFromList(w, "blue.css");  // nothing typed: nothing to ask
    EXPECT_TRUE(prompter.shown.empty());
    // Going back to main.css gives the editor a loaded, unchanged text again before the typing
    // below.
    pickFromList(w, "main.css");
    // An insertion leaves the document marked as modified, as typing does, whereas setPlainText
    // would reset that mark.
    w.Memo1->selectAll();
    w.Memo1->insertPlainText("p {color:red}");  // typed
    prompter.choices.push_back(GetParam().answer);
    pickFromList(w, "blue.css");
    ASSERT_EQ(prompter.texts("choose").size(), 1u);
    EXPECT_TRUE(prompter.texts("choose")[0].contains("main.css"));
    EXPECT_EQ(w.Memo1->toPlainText(), GetParam().editor);
    EXPECT_EQ(fileText("main.css"), GetParam().oldFile);
    EXPECT_EQ(w.combocss->currentText(), GetParam().chooser);
}

// Save writes the typed text to main.css and then opens blue.css, Discard opens it and leaves the
// file alone, and Cancel changes neither file nor editor.
INSTANTIATE_TEST_SUITE_P(
    Answers, StyleSheetSwitch,
    ::testing::Values(SwitchCase{0, "body {color:blue}", "p {color:red}\r\n", "blue.css"},
                      SwitchCase{1, "body {color:blue}", "p {}\r\n", "blue.css"},
                      SwitchCase{2, "p {color:red}", "p {}\r\n", "main.css"}));

// Each Save As takes one file name and then one confirmation. The refusal must leave the old
// bytes, and the second attempt must ask again instead of remembering an answer.
TEST_F(WindowTest, SaveAsOverAnExistingFileAsksFirst) {
    writeFile("old.css", {"kept"});
    Window& w = start();
    w.Memo1->setPlainText("new");
    prompter.files.push_back(pathToQ(dir / "old.css"));
    prompter.confirms.push_back(false);
    w.click("mnSaveAsCss");
    EXPECT_EQ(fileText("old.css"), crlf({"kept"}));
    prompter.files.push_back(pathToQ(dir / "old.css"));
    prompter.confirms.push_back(true);
    w.click("mnSaveAsCss");
    EXPECT_EQ(fileText("old.css"), crlf({"new"}));
    EXPECT_EQ(prompter.texts("confirm").size(), 2u);
}

TEST_F(WindowTest, SaveWritesIntoTheProgramFolderWhateverTheCurrentDirectory) {
    TempDir elsewhere;
    Window& w = start();
    // The current directory belongs to the whole process, so it is put back before the results are
    // compared and before other tests run.
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    w.combocss->setEditText("red.css");
    // The text already ends with a line feed, and the file must not gain a blank line from it.
    w.Memo1->setPlainText("td {color:red}\n");
    w.click("mnSaveCss");
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    EXPECT_EQ(fileText("red.css"), crlf({"td {color:red}"}));
    EXPECT_FALSE(exists(elsewhere / "red.css"));
}

TEST_F(WindowTest, SaveAsElsewhereRenamesToTheBareNameAndRereadsTheList) {
    TempDir elsewhere;
    writeFile("a.css", {});
    Window& w = start();
    w.Memo1->setPlainText("h1 {}");
    prompter.files.push_back(QString::fromStdString(elsewhere / "green.css"));
    // Created after the start has filled the list, so it can appear there only if the folder is
    // read again. green.css lies elsewhere, which is why the count stays at two.
    writeFile("b.css", {});
    w.click("mnSaveAsCss");
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(readBytes(elsewhere / "green.css"), crlf({"h1 {}"}));
    EXPECT_EQ(w.combocss->currentText(), "green.css");
    EXPECT_EQ(w.Memo1->toPlainText(), "h1 {}");  // renaming loads nothing
    ASSERT_EQ(w.combocss->count(), 2);
    EXPECT_EQ(w.combocss->itemText(1), "b.css");
    ASSERT_EQ(prompter.fileRequests.size(), 1u);
    // The dialog is offered the current name in the program folder, though no such file exists
    // yet.
    EXPECT_EQ(prompter.fileRequests[0].path.toStdString(), dir / "main.css");
    EXPECT_EQ(prompter.fileRequests[0].filter, "CSS файлы (*.css)");

    prompter.files.push_back(QString());  // cancelled
    w.click("mnSaveAsCss");
    EXPECT_EQ(w.combocss->currentText(), "green.css");
}

TEST_F(WindowTest, SaveAsToAnUnwritablePlaceKeepsTheName) {
    Window& w = start();
    prompter.files.push_back(QString::fromStdString(dir / "no-such-folder/x.css"));
    w.click("mnSaveAsCss");
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(prompter.errors()[0].startsWith("Cannot create file "));
    // The chooser takes the new name only after a successful write.
    EXPECT_EQ(w.combocss->currentText(), "main.css");
}

}  // namespace
}  // namespace mirel::test
