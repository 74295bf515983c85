// The style sheet chooser, its save commands and the colour value at the caret.
#include <unistd.h>

#include <filesystem>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "uifixture.h"

namespace mirel::test {
namespace {

struct ColourCase {
    QString line;
    int column;                 // caret position in the second line
    std::optional<QColor> opensOn;  // none: no dialog
    QString after;              // the line after choosing blue
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << shownAs(c.line.toStdString() + " @" + std::to_string(c.column)); }


class ColourAtCaret : public WindowTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourAtCaret, ReplacesTheHexRunWithTheChosenColour) {
    TForm1& w = start();
    const ColourCase& c = GetParam();
    w.Memo1->setPlainText("body {}\n" + c.line + "\nend");
    QTextCursor cur(w.Memo1->document()->findBlockByNumber(1));
    cur.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.column);
    w.Memo1->setTextCursor(cur);
    if (c.opensOn) prompter.colours.push_back(QColor(0, 0, 255));
    w.Color1Click();

    if (c.opensOn) {
        ASSERT_EQ(prompter.colourRequests.size(), 1u);
        EXPECT_EQ(prompter.colourRequests[0], *c.opensOn);
    } else {
        EXPECT_TRUE(prompter.shown.empty());
    }
    EXPECT_EQ(w.Memo1->toPlainText(), "body {}\n" + c.after + "\nend");
    const QTextCursor caret = w.Memo1->textCursor();
    EXPECT_EQ(caret.blockNumber(), 1);
    EXPECT_EQ(caret.positionInBlock(), c.column);
    EXPECT_FALSE(caret.hasSelection());
}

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
    TForm1& w = start();
    w.Memo1->setPlainText("a {color:#ff0000}");
    QTextCursor cur(w.Memo1->document());
    cur.setPosition(12);
    w.Memo1->setTextCursor(cur);
    prompter.colours.push_back(std::nullopt);
    w.Color1Click();
    EXPECT_EQ(w.Memo1->toPlainText(), "a {color:#ff0000}");
}

TEST_F(WindowTest, TypingAStyleSheetNameLoadsItOnceItExists) {
    writeFile("blue.css", {"body {color:blue}"});
    TForm1& w = start();
    w.Memo1->setPlainText("unsaved");
    for (const char* typed : {"b", "bl", "blue.cs"}) w.combocss->setEditText(typed);
    ASSERT_EQ(prompter.errors().size(), 3u);
    EXPECT_EQ(prompter.errors()[0].toStdString(), "Cannot open file " + dir / "b");
    EXPECT_EQ(w.Memo1->toPlainText(), "unsaved");
    w.combocss->setEditText("blue.css");
    EXPECT_EQ(w.Memo1->toPlainText(), "body {color:blue}");
    w.combocss->setEditText("  ");
    EXPECT_EQ(prompter.errors().size(), 3u);
}

TEST_F(WindowTest, SaveWritesIntoTheProgramFolderWhateverTheCurrentDirectory) {
    TempDir elsewhere;
    TForm1& w = start();
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    w.combocss->setEditText("red.css");  // no such file yet: one error
    w.Memo1->setPlainText("td {color:red}\n");
    w.mnSaveCssClick();
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    EXPECT_EQ(fileText("red.css"), crlf({"td {color:red}"}));
    EXPECT_FALSE(exists(elsewhere / "red.css"));
}

TEST_F(WindowTest, SaveAsElsewhereRenamesToTheBareNameAndRereadsTheList) {
    TempDir elsewhere;
    writeFile("a.css", {});
    TForm1& w = start();
    w.Memo1->setPlainText("h1 {}");
    prompter.files.push_back(QString::fromStdString(elsewhere / "green.css"));
    writeFile("b.css", {});
    w.btSaveCssClick();
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(readBytes(elsewhere / "green.css"), crlf({"h1 {}"}));
    EXPECT_EQ(w.combocss->currentText(), "green.css");
    EXPECT_EQ(w.Memo1->toPlainText(), "h1 {}");  // renaming loads nothing
    ASSERT_EQ(w.combocss->count(), 2);
    EXPECT_EQ(w.combocss->itemText(1), "b.css");
    ASSERT_EQ(prompter.fileRequests.size(), 1u);
    EXPECT_EQ(prompter.fileRequests[0].path.toStdString(), dir / "main.css");
    EXPECT_EQ(prompter.fileRequests[0].filter, "CSS файлы (*.css)");

    prompter.files.push_back(QString());  // cancelled
    w.btSaveCssClick();
    EXPECT_EQ(w.combocss->currentText(), "green.css");
}

TEST_F(WindowTest, SaveAsToAnUnwritablePlaceKeepsTheName) {
    TForm1& w = start();
    prompter.files.push_back(QString::fromStdString(dir / "no-such-folder/x.css"));
    w.btSaveCssClick();
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(prompter.errors()[0].startsWith("Cannot create file "));
    EXPECT_EQ(w.combocss->currentText(), "main.css");
}

}  // namespace
}  // namespace mirel::test
