// Link commands on the grid view of the selected section.
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>

#include "catalogue/catalogue_file.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

DialogAction typeLink(const QString& address, const QString& title, const QString& desc) {
    return pressOk(
        [=](QDialog& d) { static_cast<TfrNewAddr&>(d).setFields(address, title, desc); });
}

using Links = WindowTest;

TEST_F(Links, NewLinkInASectionWithoutLinksFollowsItsEmptyRow) {
    writeFile("main.tex", {"[Empty]"});
    Window& w = start();
    prompter.dialogs.push_back(typeLink("www.x.org", " Title ", "About x"));
    w.click("btNew2");
    EXPECT_EQ(links(0), (std::vector<std::string>{"|", "http://www.x.org| Title |About x"}));
    EXPECT_EQ(rows().count(), 2);
}

TEST_F(Links, DeletingTheOnlyLinkLeavesTheHeaderAloneThenNewLinkIsTheOnlyLine) {
    Window& w = start();
    prompter.confirms.push_back(true);
    w.click("btDel2");
    EXPECT_EQ(prompter.texts("confirm"),
              std::vector<QString>{"Удалить описание «" + toQ(kHomePageAddress) + "» ?"});
    EXPECT_EQ(rows().count(), 0);
    EXPECT_TRUE(links(0).empty());
    prompter.dialogs.push_back(typeLink("http://a", "A", ""));
    w.click("btNew2");
    EXPECT_EQ(links(0), std::vector<std::string>{"http://a|A"});
}

TEST_F(Links, DeleteAsksOnlyWhenConfirmationIsOn) {
    writeFile("main.tex", {"[S]", "a|1", "b|2"});
    Window& w = start();
    prompter.confirms.push_back(false);
    w.click("btDel2");
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|1", "b|2"}));
    w.ConfirmDel->setChecked(false);
    prompter.clear();
    w.click("btDel2");
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(links(0), std::vector<std::string>{"b|2"});
}

TEST_F(Links, EditFillsTheDialogFromTheRowAndNewLinkStartsFromTheEditedValues) {
    writeFile("main.tex", {"[S]", "a|b|c|d", "e|f"});
    Window& w = start();
    rows().select(2);
    prompter.dialogs.push_back(typeLink("e2", "f2", "g2"));
    w.click("mnEdit1");
    EXPECT_EQ(rows().row(2), (GridRows::Row{"http://e2", "f2", "g2"}));
    // Edit does not take the section back.
    EXPECT_EQ(links(0), (std::vector<std::string>{"a|b|c|d", "e|f"}));
    GridRows::Row offered;
    prompter.dialogs.push_back(pressCancel([&](QDialog& d) {
        auto& dlg = static_cast<TfrNewAddr&>(d);
        offered = {dlg.address(), dlg.title(), dlg.description()};
    }));
    w.click("btNew2");
    EXPECT_EQ(offered, (GridRows::Row{"http://e2", "f2", "g2"}));
}

struct MoveCase {
    int row;
    int delta;
    std::vector<std::string> linksAfter;
    int selectedAfter;
};
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << shownAs(std::to_string(c.row) + (c.delta < 0 ? " up" : " down"));
}

class MoveLink : public WindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveLink, ExchangesRowsClosingUpTheirCells) {
    writeFile("main.tex", {"[S]", "a||c", "x|y|z|w"});
    Window& w = start();
    // The first row as a user may leave it: an address, no title, a description.
    rows().setRow(1, {"a", "", "c"});
    rows().select(GetParam().row);
    if (GetParam().delta < 0)
        w.click("btUp2");
    else
        w.click("btDown2");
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
    Window& w = start();
    rows().setRow(1, {"a", "", "c"});
    rows().select(1);
    w.click("btDown2");
    EXPECT_EQ(rows().row(2), (GridRows::Row{"a", "c", ""}));
    EXPECT_EQ(rows().row(1), (GridRows::Row{"q", "r", ""}));
}

TEST_F(Links, LinkCommandsWithoutASelectedSectionChangeNothing) {
    writeFile("main.tex", {"[B]", "b|2", "c|3"});
    Window& w = start();
    w.selectSection(-1);
    rows().select(1);
    w.click("btNew2");
    w.click("mnEdit1");
    w.click("btDel2");
    w.click("btDown2");
    w.click("sohoBitBtn2");
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(links(0), (std::vector<std::string>{"b|2", "c|3"}));
    EXPECT_EQ(rows().count(), 2);
}

}  // namespace
}  // namespace mirel::test
