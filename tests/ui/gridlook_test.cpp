// The grid as the user reads it: the current cell stands out of its highlighted row
// and follows the keys, and the description column has room at every window size.
#include <QHeaderView>
#include <QImage>
#include <filesystem>

#include "uifixture.h"

namespace mirel::test {
namespace {

class GridLook : public WindowTest {
protected:
    // The colour a cell shows near its right end, away from its text and its frame.
    QColor fill(int row, int column) {
        const QImage shot = window->grid->viewport()->grab().toImage();
        const QRect r = window->grid->visualRect(window->cellAt(row, column));
        return shot.pixelColor(r.right() - 6, r.center().y());
    }
    QColor edge(int row, int column) {
        const QImage shot = window->grid->viewport()->grab().toImage();
        const QRect r = window->grid->visualRect(window->cellAt(row, column));
        return shot.pixelColor(r.left() + 1, r.center().y());
    }
};

TEST_F(GridLook, TheCurrentCellStandsOutOfItsRowAndFollowsTheKeys) {
    writeFile("main.tex", {"[A]", "a|1|x", "b|2|y"});
    Window& w = startActive();
    focus(w.grid);
    QHeaderView* header = w.grid->horizontalHeader();
    ASSERT_TRUE(waitFor([&] {
        return header->sectionViewportPosition(2) + header->sectionSize(2) <=
               w.grid->viewport()->width();
    }));
    const QPalette p = w.grid->palette();
    const QColor highlight = p.color(QPalette::Active, QPalette::Highlight);
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    ASSERT_EQ(w.grid->currentIndex(), w.cellAt(0, 0));

    for (int column : {0, 1, 2}) {
        if (column > 0) pressKey(Qt::Key_Right);
        ASSERT_EQ(w.grid->currentIndex(), w.cellAt(0, column));
        EXPECT_EQ(fill(0, column), base) << column;
        EXPECT_EQ(edge(0, column), highlight) << column;  // its frame
        for (int other : {0, 1, 2}) {
            if (other != column) {
                EXPECT_EQ(fill(0, other), highlight) << column << " " << other;
            }
        }
    }
    pressKey(Qt::Key_Down);
    EXPECT_EQ(fill(1, 2), base);
    EXPECT_EQ(fill(0, 2), base);  // the row left is not highlighted any more
    EXPECT_EQ(fill(1, 0), highlight);
}

struct SizeCase {
    const char* name;
    QSize window;
    const char* language;  // nullptr: none in the folder
    const char* col1;      // stored widths, nullptr: none stored
    const char* col2;
};

class DescriptionRoom : public WindowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DescriptionRoom, EveryColumnShowsAndTheDescriptionHasAThird) {
    const SizeCase& c = GetParam();
    writeFile("main.tex", {"[A]", "https://example.org/a/long/address|A title|A description"});
    std::vector<std::string> ini = {"[TForm1]", "Left=0", "Top=30",
                                    "Width=" + std::to_string(c.window.width()),
                                    "Height=" + std::to_string(c.window.height())};
    if (c.language) {
        std::filesystem::copy_file(std::string(MIREL_SOURCE_DIR) + "/resources/" + c.language,
                                   dir / c.language);
        ini.insert(ini.begin(), {"[Main]", std::string("Language=") + c.language});
    }
    if (c.col1)
        ini.insert(ini.end(),
                   {"[ColWidth]", std::string("Col1=") + c.col1, std::string("Col2=") + c.col2});
    writeFile("mirel.ini", ini);
    Window& w = start();
    QHeaderView* header = w.grid->horizontalHeader();
    const int viewport = w.grid->viewport()->width();
    // The last column takes what is left as the header lays itself out.
    auto right = [header] { return header->sectionViewportPosition(2) + header->sectionSize(2); };
    EXPECT_TRUE(waitFor([&] { return right() <= viewport; })) << right() << " " << viewport;
    for (int col = 0; col < 3; ++col) {
        if (c.language) {
            EXPECT_FALSE(w.gridHeader(col).isEmpty()) << col;
        }
        EXPECT_GE(header->sectionSize(col), 40) << col;
    }
    EXPECT_GE(header->sectionSize(2), viewport / 3 - 1);

    // Made smaller, the window keeps the description in view.
    form->resize(640, 480);
    ASSERT_TRUE(waitFor([&] { return w.grid->viewport()->width() < viewport || viewport < 400; }));
    EXPECT_GE(header->sectionSize(2), w.grid->viewport()->width() / 3 - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DescriptionRoom,
    ::testing::Values(SizeCase{"Default", QSize(780, 487), nullptr, nullptr, nullptr},
                      SizeCase{"SmallestInRussian", QSize(640, 480), "russian.lng", nullptr,
                               nullptr},
                      SizeCase{"WideStoredColumns", QSize(780, 520), "english.lng", "400", "500"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirel::test
