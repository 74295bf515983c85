// Undo and redo of the window's changes to the catalogue, the unsaved-changes mark,
// Refresh's question, and sorting by a column.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include "catalogue/linkline.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/dialogs/styledialogs.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

// The catalogue as the window writes it, so a save of what was read changes no byte.
const Lines kFile = {"[A]", "a|1", "b|2", "c|3", "", "[B|blue]", "x|X", "", "[C]", "y|Y", ""};

DialogAction typeName(const QString& name) {
    return pressOk([name](QDialog& d) { static_cast<TfrNewRazdel&>(d).setName(name); });
}
DialogAction typeLink(const QString& address, const QString& title) {
    return pressOk([=](QDialog& d) {
        auto& link = static_cast<TfrNewAddr&>(d);
        link.setFields(address, title, QString());
    });
}

class Undo;
struct UndoCase {
    const char* name;
    int section;  // selected before the command
    std::function<void(Undo&, Window&)> command;
};
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class Undo : public WindowTest, public ::testing::WithParamInterface<UndoCase> {
public:
    using WindowTest::dir;
    using WindowTest::prompter;
    using WindowTest::writeFile;
    void save() { window->click("sohoBitBtn3"); }
};

TEST_P(Undo, UndoingRestoresTheFileByteForByteAndRedoingChangesItAgain) {
    const UndoCase& c = GetParam();
    writeFile("main.tex", kFile);
    Window& w = startActive();
    w.main->setCurrentRow(c.section);
    const std::string before = fileText("main.tex");

    c.command(*this, w);
    save();
    const std::string changed = fileText("main.tex");
    ASSERT_NE(changed, before) << "the command changed nothing";
    EXPECT_FALSE(w.form().isWindowModified());

    w.click("mnUndo");
    EXPECT_TRUE(w.form().isWindowModified());
    save();
    EXPECT_EQ(fileText("main.tex"), before);

    w.click("mnRedo");
    save();
    EXPECT_EQ(fileText("main.tex"), changed);
    EXPECT_TRUE(prompter.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Undo,
    ::testing::Values(UndoCase{"NewSection", 0,
                               [](Undo& t, Window& w) {
                                   t.prompter.dialogs.push_back(typeName("News"));
                                   w.click("btNew1");
                               }},
                      UndoCase{"DeleteSection", 1,
                               [](Undo& t, Window& w) {
                                   t.prompter.confirms.push_back(true);
                                   w.click("btDel1");
                               }},
                      UndoCase{"MoveSectionUp", 2, [](Undo&, Window& w) { w.click("btUp1"); }},
                      UndoCase{"MoveSectionDown", 0, [](Undo&, Window& w) { w.click("btDown1"); }},
                      UndoCase{"Rename", 1,
                               [](Undo& t, Window& w) {
                                   t.prompter.inputs.push_back(QStringLiteral("Renamed"));
                                   w.click("btRename");
                               }},
                      UndoCase{"RenameInDialog", 0,
                               [](Undo& t, Window& w) {
                                   t.prompter.dialogs.push_back(typeName("Z|red"));
                                   w.doubleClickSection(0);
                               }},
                      UndoCase{"IndividualStyle", 2,
                               [](Undo& t, Window& w) {
                                   t.prompter.dialogs.push_back([](QDialog& d) {
                                       static_cast<TfrStyle&>(d).edit()->setText(
                                           QStringLiteral("green"));
                                       d.findChild<QPushButton*>("btOK")->click();
                                   });
                                   w.click("btStyle");
                               }},
                      UndoCase{"NewLink", 0,
                               [](Undo& t, Window& w) {
                                   t.prompter.dialogs.push_back(typeLink("http://new/", "New"));
                                   w.click("btNew2");
                               }},
                      UndoCase{"EditLinkTakenBack", 0,
                               [](Undo& t, Window& w) {
                                   GridRows(w.grid).select(2);
                                   t.prompter.dialogs.push_back(typeLink("http://b/", "Bee"));
                                   w.click("mnEdit1");
                                   w.click("sohoBitBtn2");
                               }},
                      UndoCase{"DeleteLink", 0,
                               [](Undo&, Window& w) {
                                   w.ConfirmDel->setChecked(false);
                                   GridRows(w.grid).select(3);
                                   w.click("btDel2");
                               }},
                      UndoCase{"MoveLinkDown", 0,
                               [](Undo&, Window& w) {
                                   GridRows(w.grid).select(1);
                                   w.click("btDown2");
                               }},
                      UndoCase{"SortByTitleDescending", 0,
                               [](Undo&, Window& w) {
                                   emit w.grid->horizontalHeader()->sectionClicked(1);
                                   emit w.grid->horizontalHeader()->sectionClicked(1);
                               }},
                      UndoCase{"GridCellEditedAndLeft", 0,
                               [](Undo&, Window& w) {
                                   w.grid->model()->setData(w.cellAt(0, 2),
                                                            QStringLiteral("typed"));
                                   w.leave(w.grid);
                               }},
                      UndoCase{"TextViewEditedAndLeft", 1,
                               [](Undo&, Window& w) {
                                   w.shownText();
                                   w.text->setPlainText(QStringLiteral("x|X\nz|Z"));
                                   w.leave(w.text);
                               }},
                      UndoCase{"TextImport", 0,
                               [](Undo& t, Window& w) {
                                   t.writeFile("in.tex", {"[B|blue]", "x2|X2", "[New]", "n|N"});
                                   t.prompter.files.push_back(pathToQ(t.dir / "in.tex"));
                                   w.click("ImportText");
                               }}),
    [](const ::testing::TestParamInfo<UndoCase>& i) { return std::string(i.param.name); });

TEST_F(WindowTest, StepsUndoOneByOneInTheirOrder) {
    writeFile("main.tex", kFile);
    Window& w = start();
    w.main->setCurrentRow(0);
    w.click("btDown1");  // B A C
    w.click("btDown1");  // B C A
    prompter.inputs.push_back(QStringLiteral("Last"));
    w.click("btRename");
    EXPECT_EQ(entries(), (Lines{"B|blue", "C", "Last|"}));
    w.click("mnUndo");
    EXPECT_EQ(entries(), (Lines{"B|blue", "C", "A"}));
    EXPECT_EQ(w.selectedSection(), 2);
    w.click("mnUndo");
    EXPECT_EQ(entries(), (Lines{"B|blue", "A", "C"}));
    w.click("mnUndo");
    EXPECT_EQ(entries(), (Lines{"A", "B|blue", "C"}));
    EXPECT_EQ(listItems(), (std::vector<QString>{"A", "B", "C"}));
    // Nothing more to undo: nothing happens.
    w.click("mnUndo");
    EXPECT_EQ(entries(), (Lines{"A", "B|blue", "C"}));
    w.click("mnRedo");
    EXPECT_EQ(entries(), (Lines{"B|blue", "A", "C"}));
    // A new change drops what could be redone.
    w.click("btUp1");
    w.click("mnRedo");
    EXPECT_EQ(entries(), (Lines{"A", "B|blue", "C"}));
    EXPECT_TRUE(prompter.errors().empty());
}

TEST_F(WindowTest, UndoTakesBackTypedEditsFirstAndUndoesThem) {
    writeFile("main.tex", kFile);
    Window& w = startActive();
    w.main->setCurrentRow(0);
    focus(w.grid);
    w.grid->model()->setData(w.cellAt(0, 1), QStringLiteral("typed"));
    w.click("mnUndo");
    EXPECT_EQ(links(0), (Lines{"a|1", "b|2", "c|3"}));
    EXPECT_EQ(rows().cell(1, 2), "1");
    w.click("mnRedo");
    EXPECT_EQ(links(0), (Lines{"a|typed", "b|2", "c|3"}));
}

TEST_F(WindowTest, TheTitleMarksChangesNotSaved) {
    writeFile("main.tex", kFile);
    Window& w = start();
    EXPECT_FALSE(w.form().isWindowModified());
    EXPECT_TRUE(w.form().windowTitle().contains("[*]"));
    w.main->setCurrentRow(1);
    // Rename changes the catalogue without writing it.
    prompter.inputs.push_back(QStringLiteral("Renamed"));
    w.click("btRename");
    EXPECT_TRUE(w.form().isWindowModified());
    w.click("mnUndo");
    EXPECT_FALSE(w.form().isWindowModified()) << "back where the file is";
    w.click("mnRedo");
    EXPECT_TRUE(w.form().isWindowModified());
    w.click("sohoBitBtn3");
    EXPECT_FALSE(w.form().isWindowModified());
    w.click("mnUndo");
    EXPECT_TRUE(w.form().isWindowModified());
    w.click("mnRedo");
    EXPECT_FALSE(w.form().isWindowModified());
}

// Moving a section writes the file at once: undone, the window is behind the file.
TEST_F(WindowTest, UndoingPastAWriteMarksTheCatalogueChanged) {
    writeFile("main.tex", kFile);
    Window& w = startActive();
    w.main->setCurrentRow(1);
    w.click("btUp1");
    const std::string moved = fileText("main.tex");
    ASSERT_EQ(moved.rfind("[B|blue]", 0), 0u) << moved;
    EXPECT_FALSE(w.form().isWindowModified());
    w.click("mnUndo");
    EXPECT_TRUE(w.form().isWindowModified()) << "the file holds the moved order";
    w.click("mnRedo");
    EXPECT_FALSE(w.form().isWindowModified()) << "back to what the file holds";
    EXPECT_EQ(fileText("main.tex"), moved);
}

// New section writes the file, then keeps its empty line in the window only: no step
// is what the file holds, so undoing it leaves the mark on.
TEST_F(WindowTest, AFileWrittenMidCommandIsNoStepOfTheHistory) {
    writeFile("main.tex", kFile);
    Window& w = startActive();
    prompter.dialogs = {typeName("New")};
    w.click("btNew1");
    ASSERT_NE(fileText("main.tex").find("[New|]"), std::string::npos);
    EXPECT_TRUE(w.form().isWindowModified());
    w.click("mnUndo");
    EXPECT_TRUE(w.form().isWindowModified()) << "the file still holds the section";
}

TEST_F(WindowTest, RefreshAsksBeforeDroppingChangesAndCanBeUndone) {
    writeFile("main.tex", kFile);
    Window& w = start();
    // Nothing to lose: no question.
    w.click("btRefresh");
    EXPECT_TRUE(prompter.shown.empty());

    w.main->setCurrentRow(1);
    prompter.inputs.push_back(QStringLiteral("Renamed"));
    w.click("btRename");
    prompter.clear();
    prompter.confirms.push_back(false);
    w.click("btRefresh");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].defaultNo);
    EXPECT_TRUE(prompter.shown[0].text.contains("not saved"))
        << prompter.shown[0].text.toStdString();
    EXPECT_EQ(entries()[1], "Renamed|blue");

    prompter.confirms.push_back(true);
    w.click("btRefresh");
    EXPECT_EQ(entries()[1], "B|blue");
    EXPECT_FALSE(w.form().isWindowModified());
    w.click("mnUndo");
    EXPECT_EQ(entries()[1], "Renamed|blue");
    EXPECT_TRUE(w.form().isWindowModified());
}

TEST_F(WindowTest, AnotherCatalogueStartsTheHistoryAnew) {
    writeFile("main.tex", kFile);
    writeFile("other.tex", {"[O]", "o|1", ""});
    Window& w = startActive();
    w.main->setCurrentRow(0);
    w.click("btDown1");
    w.tex->setEditText(QStringLiteral("other.tex"));
    w.leave(w.tex);
    ASSERT_EQ(entries(), (Lines{"O"}));
    w.click("mnUndo");
    EXPECT_EQ(entries(), (Lines{"O"}));
    EXPECT_FALSE(w.form().isWindowModified());
}

struct SortCase {
    Lines lines;
    int column;  // 0 address, 1 title, 2 description
    int clicks;
    Lines sorted;
};
void PrintTo(const SortCase& c, std::ostream* os) {
    *os << "column " << c.column << " clicked " << c.clicks << " times";
}

class SortLinks : public WindowTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortLinks, AHeaderClickSortsAscendingThenDescendingAsOneStep) {
    const SortCase& c = GetParam();
    Lines file = {"[S]"};
    file.insert(file.end(), c.lines.begin(), c.lines.end());
    file.push_back("");
    writeFile("main.tex", file);
    Window& w = start();
    for (int i = 0; i < c.clicks; ++i) emit w.grid->horizontalHeader()->sectionClicked(c.column);
    EXPECT_EQ(links(0), c.sorted);
    EXPECT_EQ(rows().cell(1, 1), toQ(splitLink(c.sorted[0]).address));
    // Each sort is a step; undoing them all gives the user's order back.
    for (int i = 0; i < c.clicks; ++i) w.click("mnUndo");
    EXPECT_EQ(links(0), c.lines);
    EXPECT_EQ(fileText("main.tex"), crlf(file)) << "sorting writes nothing by itself";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortLinks,
    ::testing::Values(
        // Letter case does not count; the lines keep their bytes.
        SortCase{{"b|Zeta", "a|alpha|d1", "C|Beta"}, 0, 1, {"a|alpha|d1", "b|Zeta", "C|Beta"}},
        SortCase{{"b|Zeta", "a|alpha|d1", "C|Beta"}, 0, 2, {"C|Beta", "b|Zeta", "a|alpha|d1"}},
        SortCase{{"b|Zeta", "a|alpha|d1", "C|Beta"}, 1, 1, {"a|alpha|d1", "C|Beta", "b|Zeta"}},
        SortCase{{"b|Zeta", "a|alpha|d1", "C|Beta"}, 0, 3, {"a|alpha|d1", "b|Zeta", "C|Beta"}},
        // In the code page: Cyrillic capitals sort with their small letters.
        SortCase{{"\xFF|1", "\xC1|2", "\xE0|3"}, 0, 1, {"\xE0|3", "\xC1|2", "\xFF|1"}},
        // Equal keys keep their order both ways; an empty field sorts first.
        SortCase{{"x|A", "y|a", "z"}, 1, 1, {"z", "x|A", "y|a"}},
        SortCase{{"x|A", "y|a", "z"}, 1, 2, {"x|A", "y|a", "z"}},
        SortCase{{"p|t|b", "q|t|A", "r|t"}, 2, 1, {"r|t", "q|t|A", "p|t|b"}}));

TEST_F(WindowTest, TheMenuItemSortsByTheCurrentColumn) {
    writeFile("main.tex", {"[S]", "b|1", "a|2", ""});
    Window& w = start();
    w.setCurrentCell(0, 1);
    w.click("mnSortLinks");
    EXPECT_EQ(links(0), (Lines{"b|1", "a|2"}));
    w.click("mnSortLinks");
    EXPECT_EQ(links(0), (Lines{"a|2", "b|1"}));
    const QString said = w.find<QLabel>("StatusText")->text();
    EXPECT_TRUE(said.startsWith("Links of «S» sorted by") && said.endsWith("\u25B2"))
        << said.toStdString();
}

}  // namespace
}  // namespace mirel::test
