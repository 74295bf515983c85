// Section list commands: what they change in the catalogue, the list and the file.
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "catalogue/document.h"
#include "platform/text.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/messages.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

DialogAction typeName(const QString& name) {
    return pressOk([name](QDialog& d) { static_cast<TfrNewRazdel&>(d).setName(name); });
}

struct NewSectionCase {
    std::vector<std::string> file;
    QString typed;
    std::vector<std::string> entries;  // afterwards
    int selected;
    std::vector<QString> items;
};
void PrintTo(const NewSectionCase& c, std::ostream* os) {
    *os << shownAs(c.typed.toStdString() + " into " + c.file[0]);
}

class NewSection : public WindowTest, public ::testing::WithParamInterface<NewSectionCase> {};

TEST_P(NewSection, MergesTheNameWithAnEmptyStyle) {
    const NewSectionCase& c = GetParam();
    writeFile("main.tex", c.file);
    Window& w = start();
    prompter.dialogs.push_back(typeName(c.typed));
    w.click("btNew1");
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(entries(), c.entries);
    EXPECT_EQ(w.selectedSection(), c.selected);
    EXPECT_EQ(listItems(), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewSection,
    ::testing::Values(
        NewSectionCase{{"[A]", "x|y"}, "News", {"A", "News|"}, 1, {"A", "News"}},
        NewSectionCase{{"[A]", "x|y"}, " News ", {"A", " News |"}, 1, {"A", " News "}},
        NewSectionCase{{"[A]", "x|y"}, "   ", {"A"}, 0, {"A"}},
        // An entry made by New section matches without regard to case; one read as
        // "[News]" has no bar and does not.
        NewSectionCase{{"[news|]", "l|1", "", "[B]"}, "News", {"news|", "B"}, 0, {"news", "B"}},
        NewSectionCase{{"[News]"}, "News", {"News", "News|"}, 1, {"News", "News"}}));

TEST_F(WindowTest, NewSectionIsWrittenWithoutLinksAndHoldsAnEmptyRowInMemory) {
    writeFile("main.tex", {"[A]", "x|y"});
    Window& w = start();
    prompter.dialogs.push_back(typeName("News"));
    w.click("btNew1");
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "x|y", "", "[News|]", ""}));
    EXPECT_EQ(links(1), std::vector<std::string>{"|"});
    EXPECT_EQ(rows().count(), 1);
    EXPECT_TRUE(w.shownText() == "|");
}

TEST_F(WindowTest, ARefusedNameAddsNothingAndComesBackInTheDialog) {
    Window& w = start();
    prompter.dialogs.push_back(typeName("a.b"));
    w.click("btNew1");
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{msg(Msg::BadSectionName)});
    EXPECT_EQ(entries(), std::vector<std::string>{"Main"});
    QString seen;
    prompter.dialogs.push_back(
        pressCancel([&](QDialog& d) { seen = static_cast<TfrNewRazdel&>(d).name(); }));
    w.click("btNew1");
    EXPECT_EQ(seen, "a.b");
}

TEST_F(WindowTest, NewSectionThatCannotBeWrittenSaysErrorAndKeepsTheSection) {
    Window& w = start();
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0444), 0);
    prompter.dialogs.push_back(typeName("News"));
    w.click("btNew1");
    // Said once, naming the section and why.
    ASSERT_EQ(prompter.texts("message").size(), 1u);
    const QString said = prompter.texts("message")[0];
    EXPECT_TRUE(said.startsWith("Ошибка: раздел «News» не создан. ")) << said.toStdString();
    EXPECT_TRUE(said.contains("main.tex")) << said.toStdString();
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(listItems(), (std::vector<QString>{"Main", "News"}));
    EXPECT_EQ(w.selectedSection(), -1);
}

struct DeleteCase {
    int selected;
    bool answer;
    std::vector<std::string> entries;
    int selectedAfter;
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << shownAs(std::to_string(c.selected) + (c.answer ? " yes" : " no"));
}

class DeleteSection : public WindowTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSection, AsksEvenWithConfirmationOffAndSelectsTheNeighbour) {
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|2", "[C]", "c|3"});
    Window& w = start();
    w.ConfirmDel->setChecked(false);
    w.selectSection(GetParam().selected);
    w.LoadRazdel(-1);
    prompter.confirms.push_back(GetParam().answer);
    w.click("btDel1");
    const QString name = QChar('A' + GetParam().selected);
    EXPECT_EQ(prompter.texts("confirm"), std::vector<QString>{"Удалить раздел «" + name + "» ?"});
    EXPECT_TRUE(prompter.shown.at(0).defaultNo);
    EXPECT_EQ(entries(), GetParam().entries);
    EXPECT_EQ(w.selectedSection(), GetParam().selectedAfter);
    const std::string shown(w.document().sections().at(std::size_t(w.selectedSection())).links[0]);
    EXPECT_EQ(rows().cell(1, 1).toStdString() + "|" + rows().cell(1, 2).toStdString(), shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteSection,
                         ::testing::Values(DeleteCase{1, true, {"A", "C"}, 0},
                                           DeleteCase{0, true, {"B", "C"}, 0},
                                           DeleteCase{2, true, {"A", "B"}, 1},
                                           DeleteCase{1, false, {"A", "B", "C"}, 1}));

TEST_F(WindowTest, DeleteThatCannotBeWrittenStillShowsTheNewlySelectedSection) {
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|2"});
    Window& w = startActive();
    w.selectSection(1);
    w.LoadRazdel(-1);
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0444), 0);
    prompter.confirms.push_back(true);
    w.click("btDel1");
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_EQ(entries(), std::vector<std::string>{"A"});
    EXPECT_EQ(w.selectedSection(), 0);
    EXPECT_EQ(rows().row(1), (GridRows::Row{"a", "1", ""}));

    // Passing through the grid must not give A the deleted section's links.
    w.grid->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.grid->hasFocus(); }));
    w.zag->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.zag->hasFocus(); }));
    EXPECT_EQ(links(0), std::vector<std::string>{"a|1"});
}

TEST_F(WindowTest, DeletingTheOnlySectionEmptiesTheViewsAndTheFile) {
    Window& w = start();
    prompter.confirms.push_back(true);
    w.click("btDel1");
    EXPECT_EQ(w.main->count(), 0);
    EXPECT_EQ(rows().count(), 0);
    EXPECT_TRUE(w.text->toPlainText().isEmpty());
    EXPECT_EQ(fileText("main.tex"), "");
}

TEST_F(WindowTest, MovingCarriesTheStyleNameAndWritesTheFile) {
    writeFile("main.tex", {"[A]", "a|1", "[B|blue]", "b|2"});
    Window& w = start();
    w.selectSection(1);
    w.click("btUp1");
    EXPECT_EQ(fileText("main.tex"), crlf({"[B|blue]", "b|2", "", "[A]", "a|1", ""}));
    EXPECT_EQ(w.selectedSection(), 0);
    EXPECT_EQ(w.document().styleNames(), (std::vector<std::string>{"blue", ""}));
    w.click("btDown1");
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B|blue"}));
    EXPECT_EQ(w.selectedSection(), 1);
}

TEST_F(WindowTest, MovingPastTheEndsChangesNothingAndWritesNothing) {
    writeFile("main.tex", {"[A]", "a|1", "[B]"});
    Window& w = start();
    ::remove((dir / "main.tex").c_str());
    w.selectSection(0);
    w.click("btUp1");
    w.selectSection(1);
    w.click("btDown1");
    w.selectSection(-1);
    w.click("btUp1");
    w.click("btDown1");
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(exists(dir / "main.tex"));
}

struct RenameCase {
    std::string entry;
    std::optional<QString> answer;
    std::string entryAfter;
    QString itemAfter;
};
void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << shownAs(c.entry + " -> " +
                   (c.answer ? c.answer->toStdString() : std::string("(cancel)")));
}

class Rename : public WindowTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Rename, KeepsTheStyleNameAndWritesNoFile) {
    writeFile("main.tex", {"[" + GetParam().entry + "]", "a|b|c|d"});
    Window& w = start();
    prompter.inputs.push_back(GetParam().answer);
    w.click("btRename");
    ASSERT_EQ(prompter.texts("input").size(), 1u);
    const std::string oldName(field(GetParam().entry, 1));
    EXPECT_EQ(prompter.texts("input")[0], "Input|Input|" + QString::fromStdString(oldName));
    EXPECT_EQ(entries(), std::vector<std::string>{GetParam().entryAfter});
    EXPECT_EQ(listItems(), std::vector<QString>{GetParam().itemAfter});
    EXPECT_EQ(fileText("main.tex"), crlf({"[" + GetParam().entry + "]", "a|b|c|d"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rename,
    ::testing::Values(RenameCase{"News|blue", QString("Old news"), "Old news|blue", "Old news"},
                      RenameCase{"News", QString("Old"), "Old|", "Old"},
                      RenameCase{"News|blue", QString(""), "|blue", ""},
                      RenameCase{"News|blue", std::nullopt, "News|blue", "News"},
                      RenameCase{"News", QString("News"), "News", "News"}));

TEST_F(WindowTest, RenameTakesTheGridBack) {
    writeFile("main.tex", {"[News]", "a|b|c|d"});
    Window& w = start();
    prompter.inputs.push_back(QString("Old"));
    w.click("btRename");
    EXPECT_EQ(links(0), std::vector<std::string>{"a|b|c"});
}

TEST_F(WindowTest, RenameInDialogMakesTheAcceptedTextTheEntryText) {
    writeFile("main.tex", {"[A]", "a|1", "[News|blue]", "a|b|c|d"});
    Window& w = start();
    w.selectSection(1);
    w.LoadRazdel(-1);
    QString offered;
    prompter.dialogs.push_back(pressOk([&](QDialog& d) {
        auto& dlg = static_cast<TfrNewRazdel&>(d);
        offered = dlg.name();
        dlg.setName("Old news|red");
    }));
    w.doubleClickSection(std::max(0, w.selectedSection()));
    EXPECT_EQ(offered, "News|blue");
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "Old news|red"}));
    EXPECT_EQ(listItems(), (std::vector<QString>{"A", "Old news"}));
    EXPECT_EQ(w.document().styleNames()[1], "red");
    EXPECT_EQ(w.selectedSection(), 1);
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "a|1", "", "[Old news|red]", "a|b|c|d", ""}));
    EXPECT_EQ(links(1), std::vector<std::string>{"a|b|c"});  // taken back after the write
}

TEST_F(WindowTest, RenameCommandsWithoutASelectedSectionAskNothing) {
    Window& w = start();
    w.selectSection(-1);
    w.click("btRename");
    w.doubleClickSection(std::max(0, w.selectedSection()));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(entries(), std::vector<std::string>{"Main"});
}

TEST_F(WindowTest, RefreshDropsWhatWasNotWritten) {
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|1"});
    Window& w = start();
    w.setLinks(0, {"unsaved|x"});
    w.selectSection(1);
    // Asked first, as the changes would be lost.
    prompter.confirms.push_back(true);
    w.click("btRefresh");
    EXPECT_EQ(prompter.texts("confirm").size(), 1u);
    EXPECT_EQ(links(0), std::vector<std::string>{"a|1"});
    EXPECT_EQ(w.selectedSection(), 0);
}

}  // namespace
}  // namespace mirel::test
