// Link commands on the grid view of the selected section.
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>

#include "ui/entrydialogs.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

DialogAction typeLink(const QString& address, const QString& title, const QString& desc) {
    return pressOk([=](QDialog& d) { static_cast<TfrNewAddr&>(d).setFields(address, title, desc); });
}

using Links = WindowTest;

TEST_F(Links, NewLinkInASectionWithoutLinksFollowsItsEmptyRow) {
    writeFile("main.tex", {"[Empty]"});
    TForm1& w = start();
    prompter.dialogs.push_back(typeLink("www.x.org", " Title ", "About x"));
    w.btNew2Click();
    EXPECT_EQ(links(0), (std::vector<std::string>{"|", "http://www.x.org| Title |About x"}));
    EXPECT_EQ(rows().count(), 2);
}

TEST_F(Links, DeletingTheOnlyLinkLeavesTheHeaderAloneThenNewLinkIsTheOnlyLine) {
    TForm1& w = start();
    prompter.confirms.push_back(true);
    w.btDel2Click();
    EXPECT_EQ(prompter.texts("confirm"), std::vector<QString>{"Удалить описание ?"});
    EXPECT_EQ(rows().count(), 0);
    EXPECT_TRUE(links(0).empty());
    prompter.dialogs.push_back(typeLink("http://a", "A", ""));
    w.btNew2Click();
    EXPECT_EQ(links(0), std::vector<std::string>{"http://a|A"});
}

TEST_F(Links, DeleteAsksOnlyWhenConfirmationIsOn) {
    writeFile("main.tex", {"[S]", "a|1", "b|2"});
    TForm1& w = start();
    prompter.confirms.push_back(false);
    w.btDel2Click();
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|1", "b|2"}));
    w.ConfirmDel->setChecked(false);
    prompter.clear();
    w.btDel2Click();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(links(0), std::vector<std::string>{"b|2"});
}

TEST_F(Links, EditFillsTheDialogFromTheRowAndNewLinkStartsFromTheEditedValues) {
    writeFile("main.tex", {"[S]", "a|b|c|d", "e|f"});
    TForm1& w = start();
    rows().select(2);
    prompter.dialogs.push_back(typeLink("e2", "f2", "g2"));
    w.mnEdit1Click();
    EXPECT_EQ(rows().row(2), (GridRows::Row{"http://e2", "f2", "g2"}));
    // Edit does not take the section back.
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|b|c|d", "e|f"}));
    GridRows::Row offered;
    prompter.dialogs.push_back(pressCancel([&](QDialog& d) {
        auto& dlg = static_cast<TfrNewAddr&>(d);
        offered = {dlg.address(), dlg.title(), dlg.description()};
    }));
    w.btNew2Click();
    EXPECT_EQ(offered, (GridRows::Row{"http://e2", "f2", "g2"}));
}

struct MoveCase {
    int row;
    int delta;
    std::vector<std::string> linksAfter;
    int selectedAfter;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << shownAs(std::to_string(c.row) + (c.delta < 0 ? " up" : " down")); }


class MoveLink : public WindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveLink, ExchangesRowsClosingUpTheirCells) {
    writeFile("main.tex", {"[S]", "a||c", "x|y|z|w"});
    TForm1& w = start();
    // The first row as a user may leave it: an address, no title, a description.
    rows().setRow(1, {"a", "", "c"});
    rows().select(GetParam().row);
    if (GetParam().delta < 0)
        w.btUp2Click();
    else
        w.btDown2Click();
    EXPECT_EQ(links(0), GetParam().linksAfter);
    EXPECT_EQ(rows().selected(), GetParam().selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLink,
    ::testing::Values(MoveCase{1, +1, {"x|y|z", "a|c"}, 2}, MoveCase{2, -1, {"x|y|z", "a|c"}, 1},
                      // Past the ends: nothing moves and nothing is taken back.
                      MoveCase{1, -1, {"a||c", "x|y|z|w"}, 1},
                      MoveCase{2, +1, {"a||c", "x|y|z|w"}, 2}));

TEST_F(Links, MovedRowShowsItsCellsClosedUp) {
    writeFile("main.tex", {"[S]", "x|y", "q|r"});
    TForm1& w = start();
    rows().setRow(1, {"a", "", "c"});
    rows().select(1);
    w.btDown2Click();
    EXPECT_EQ(rows().row(2), (GridRows::Row{"a", "c", ""}));
    EXPECT_EQ(rows().row(1), (GridRows::Row{"q", "r", ""}));
}

TEST_F(Links, LinkCommandsWithoutASelectedSectionChangeNothing) {
    writeFile("main.tex", {"[A]", "a|1"});
    writeFile("other.tex", {"[B]", "b|2", "c|3"});
    TForm1& w = start();
    w.tex->setEditText("other.tex");
    w.texExit();
    ASSERT_EQ(w.selectedSection(), -1);
    rows().select(1);
    w.btNew2Click();
    w.mnEdit1Click();
    w.btDel2Click();
    w.btDown2Click();
    w.Save1Click();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(links(0), (std::vector<std::string>{"b|2", "c|3"}));
    EXPECT_EQ(rows().count(), 2);
}

}  // namespace
}  // namespace mirel::test
