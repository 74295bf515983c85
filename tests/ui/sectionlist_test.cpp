// The section list over many sections: every row reads its own section's name, and
// selection, keys, search marks, rename, delete and moves reach the row they name,
// however far down the list it is.
#include <QElapsedTimer>
#include <QFont>
#include <QLineEdit>
#include <QTableView>
#include <set>

#include "catalogue/document.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/search/searchresults.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

constexpr int kSections = 3000;

std::string linkAt(int i) { return "u" + std::to_string(i) + "|t" + std::to_string(i); }
QString nameAt(int i) { return QString::fromStdString("S" + std::to_string(i)); }

class ManySectionList : public WindowTest {
protected:
    void SetUp() override {
        std::string bytes;
        for (int i = 0; i < kSections; ++i)
            bytes += "[S" + std::to_string(i) + "]\r\n" + linkAt(i) + "\r\n";
        writeBytes(dir / "main.tex", bytes);
    }
    // The row is the selected section, the grid shows its link and the list shows it.
    void expectShown(Window& w, int row, const std::string& what) {
        EXPECT_EQ(w.selectedSection(), row) << what;
        EXPECT_EQ(w.main->currentRow(), row) << what;
        EXPECT_EQ(rows().cell(1, 1), QString::fromStdString("u" + std::to_string(row))) << what;
        const QRect shown = w.main->visualRect(w.main->model()->index(row, 0));
        EXPECT_TRUE(w.main->viewport()->rect().intersects(shown)) << what << ": scrolled to";
    }
};

TEST_F(ManySectionList, EveryRowReadsItsOwnName) {
    Window& w = start();
    ASSERT_EQ(w.main->count(), kSections);
    for (int row : {0, 1, 1499, kSections - 1}) EXPECT_EQ(w.main->text(row), nameAt(row)) << row;
}

TEST_F(ManySectionList, KeysMoveTheSelectionAndShowTheSection) {
    struct Case {
        const char* what;
        int from;
        int key;
        int want;
    } cases[] = {
        {"Down", 0, Qt::Key_Down, 1},
        {"Up", 2000, Qt::Key_Up, 1999},
        {"End", 5, Qt::Key_End, kSections - 1},
        {"Home", 2500, Qt::Key_Home, 0},
        {"Down at the last row stays", kSections - 1, Qt::Key_Down, kSections - 1},
        {"Up at the first row stays", 0, Qt::Key_Up, 0},
    };
    Window& w = startActive();
    for (const Case& c : cases) {
        focus(w.main);
        w.main->setCurrentRow(c.from);
        pressKey(c.key);
        expectShown(w, c.want, c.what);
    }
}

TEST_F(ManySectionList, SearchMarksExactlyTheSectionsOfTheLinksFound) {
    struct Case {
        const char* typed;
        std::set<int> marked;
    } cases[] = {
        {"t2999", {2999}},
        {"u150", {150, 1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509}},
        {"nowhere", {}},
    };
    Window& w = startActive();
    auto* field = w.find<QLineEdit>("SearchField");
    auto* results = w.find<QTableView>("SearchResults");
    auto& model = *static_cast<SearchResultModel*>(results->model());
    for (const Case& c : cases) {
        field->setText(QString::fromLatin1(c.typed));
        ASSERT_TRUE(waitFor([&] { return model.result() && model.result()->needle == c.typed; }))
            << c.typed;
        std::set<int> marked;
        for (int i = 0; i < w.main->count(); ++i)
            if (w.main->model()->index(i, 0).data(Qt::FontRole).value<QFont>().bold())
                marked.insert(i);
        EXPECT_EQ(marked, c.marked) << c.typed;
    }
}

TEST_F(ManySectionList, CommandsOnAFarRowChangeThatRowOnly) {
    struct Case {
        const char* what;
        std::function<void(Window&)> act;
        int count;                                  // rows afterwards
        int selected;                               // the selected row afterwards
        std::vector<std::pair<int, QString>> rows;  // row, its text afterwards
    } cases[] = {
        {"rename",
         [this](Window& w) {
             prompter.inputs.push_back(QStringLiteral("Новое"));
             w.click("btRename");
         },
         kSections,
         2500,
         {{2499, nameAt(2499)}, {2500, QStringLiteral("Новое")}, {2501, nameAt(2501)}}},
        {"rename by a double click",
         [this](Window& w) {
             prompter.dialogs.push_back(pressOk([](QDialog& d) {
                 static_cast<TfrNewRazdel&>(d).setName(QStringLiteral("Other|news"));
             }));
             w.doubleClickSection(2500);
         },
         kSections,
         2500,
         {{2500, QStringLiteral("Other")}, {2501, nameAt(2501)}}},
        {"delete",
         [this](Window& w) {
             prompter.confirms.push_back(true);
             w.click("btDel1");
         },
         kSections - 1,
         2499,
         {{2499, nameAt(2499)}, {2500, nameAt(2501)}, {kSections - 2, nameAt(kSections - 1)}}},
        {"up",
         [](Window& w) { w.click("btUp1"); },
         kSections,
         2499,
         {{2499, nameAt(2500)}, {2500, nameAt(2499)}}},
        {"down",
         [](Window& w) { w.click("btDown1"); },
         kSections,
         2501,
         {{2500, nameAt(2501)}, {2501, nameAt(2500)}}},
    };
    for (const Case& c : cases) {
        // Each case from the same file, in a window of its own.
        TearDown();
        SetUp();
        Window& w = startActive();
        focus(w.main);
        w.main->setCurrentRow(2500);
        ASSERT_EQ(w.selectedSection(), 2500) << c.what;
        c.act(w);
        EXPECT_TRUE(prompter.errors().empty()) << c.what;
        EXPECT_EQ(w.main->count(), c.count) << c.what;
        EXPECT_EQ(w.selectedSection(), c.selected) << c.what;
        for (const auto& [row, text] : c.rows) {
            EXPECT_EQ(w.main->text(row), text) << c.what << " row " << row;
            const auto at = static_cast<std::size_t>(row);
            EXPECT_EQ(fieldToQ(w.document().sectionNames().at(at)), text)
                << c.what << ": the document's name of row " << row;
        }
        const std::string link = links(static_cast<std::size_t>(c.selected)).at(0);
        EXPECT_EQ(rows().cell(1, 1), QString::fromStdString(link.substr(0, link.find('|'))))
            << c.what << ": the grid shows the selected section";
    }
}

}  // namespace
}  // namespace mirel::test
