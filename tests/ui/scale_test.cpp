// The window over a million links, over links with very long fields and over very
// many sections: edits through the controls reach exactly the lines they touch.
#include <QHeaderView>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

#include "catalogue/document.h"
#include "ui/views/linkmodel.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

// Writes a generated catalogue file, opens the window on it, works the real controls and then
// compares the document with what the edit should have left. The million-link cases go in through
// the text view and are read back from the section's links after the view is left. The long-field
// cases read the grid's model and then take the line back through the grid, and the many-section
// cases select a row and read list, grid and text view. Expected lines come from linkAt, so a
// line's text tells where it stood in the file.
constexpr int kMillion = 1000000;

// Address and title carry the same number: linkAt(42) is "u42|t42".
std::string linkAt(int i) { return "u" + std::to_string(i) + "|t" + std::to_string(i); }

class MillionLinks : public WindowTest {
protected:
    void SetUp() override {
        std::string bytes = "[Big]\r\n";
        // The longest line, "u999999|t999999" with its CR LF, is 17 bytes, so 20 a link covers the
        // whole text and the string does not grow again in the loop.
        bytes.reserve(20 * kMillion);
        for (int i = 0; i < kMillion; ++i) bytes += linkAt(i) + "\r\n";
        writeBytes(dir / "main.tex", bytes);
    }
    // Asks the document anew at each call, so a check made after an edit sees section 0 as it then
    // stands.
    const LinkLines& big() { return form->document().sections().at(0).links; }
};

// The line count and the line numbers in changed are those after the edit: a link below a split is
// listed one line further down than it stood in the file.
struct TextEditCase {
    const char* what;
    TextPos caret;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;   // pressed in turn
    QString typed;                                             // then inserted at the caret
    std::size_t lines;                                         // the section's lines after
    std::vector<std::pair<std::size_t, std::string>> changed;  // line, its text after
};
// GoogleTest finds this by argument type and prints the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const TextEditCase& c, std::ostream* os) { *os << c.what; }

class MillionLinkEdits : public MillionLinks, public ::testing::WithParamInterface<TextEditCase> {};

TEST_P(MillionLinkEdits, ReachOnlyTheLinesTheyTouch) {
    const TextEditCase& c = GetParam();
    Window& w = startActive();
    w.pg1->setCurrentWidget(w.tbText);
    ASSERT_EQ(w.text->document().lineCount(), kMillion);
    // The address is kept, not the text: a fresh copy of the line would compare equal as text but
    // lie elsewhere.
    const char* firstBytes = big()[0].data();
    focus(w.text);
    w.text->moveCaret(c.caret);
    for (const auto& [key, mods] : c.keys) pressKey(key, mods);
    // Comes after the keys, so it goes in where Ctrl+End left the caret, or replaces what Ctrl+A
    // selected.
    if (!c.typed.isEmpty()) w.text->insertPlainText(c.typed);
    // Must come before the catalogue is read: the checks below expect the edit in the section's
    // links and the view no longer modified.
    w.leave(w.text);

    ASSERT_EQ(big().size(), c.lines);
    for (const auto& [line, text] : c.changed) EXPECT_EQ(big()[line], text) << line;
    // Lines not edited still read the bytes the file was read into.
    if (c.lines > 1) {
        // Left out for the case typed over everything, where the one remaining line is itself new.
        EXPECT_EQ(big()[0].data(), firstBytes);
    }
    EXPECT_EQ(w.text->document().lineCount(), static_cast<qsizetype>(c.lines));
    EXPECT_FALSE(w.text->isModified());
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Cases, MillionLinkEdits,
    ::testing::Values(
        TextEditCase{
            "typing at the end",
            {0, 0},
            {{Qt::Key_End, kCtrl}},
            "x",
            kMillion,
            {{kMillion - 2, linkAt(kMillion - 2)}, {kMillion - 1, linkAt(kMillion - 1) + "x"}}},
        TextEditCase{"a line split in the middle",
                     {500000, 4},
                     {{Qt::Key_Return, kNone}},
                     "",
                     kMillion + 1,
                     {{499999, linkAt(499999)},
                      {500000, "u500"},
                      {500001, "000|t500000"},
                      {500002, linkAt(500001)},
                      {kMillion, linkAt(kMillion - 1)}}},
        TextEditCase{"a line taken out",
                     {1, 0},
                     {{Qt::Key_Down, kShift}, {Qt::Key_Delete, kNone}},
                     "",
                     kMillion - 1,
                     {{0, linkAt(0)}, {1, linkAt(2)}, {kMillion - 2, linkAt(kMillion - 1)}}},
        TextEditCase{
            "everything typed over", {0, 0}, {{Qt::Key_A, kCtrl}}, "only|1", 1, {{0, "only|1"}}},
        TextEditCase{"typing taken back by undo",
                     {0, 0},
                     {{Qt::Key_End, kCtrl}, {Qt::Key_X, kNone}, {Qt::Key_Z, kCtrl}},
                     "",
                     kMillion,
                     {{0, linkAt(0)}, {kMillion - 1, linkAt(kMillion - 1)}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// --- Long fields -------------------------------------------------------------------

struct LongCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    int column;  // the long one
};
void PrintTo(const LongCase& c, std::ostream* os) { *os << c.what; }

class LongFields : public WindowTest, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongFields, CellsShowABoundedPrefixAndEditTheWholeText) {
    const int col = GetParam().column;
    // 1048576 letters of one byte each, so counts of bytes and of characters agree in the checks
    // below.
    const std::string huge(1 << 20, 'z');
    std::string fields[3] = {"http://a/", "Title", "Description"};
    fields[col] = huge;
    const std::string line = fields[0] + "|" + fields[1] + "|" + fields[2];
    writeFile("main.tex", {"[A]", line, "b|2"});
    Window& w = start();
    const QAbstractItemModel* m = w.grid->model();
    const QModelIndex cell = m->index(0, col);
    // The cut text is kShownChars letters and then an ellipsis, one character more than the
    // constant.
    EXPECT_EQ(m->data(cell, Qt::DisplayRole).toString(),
              QString(LinkTableModel::kShownChars, QLatin1Char('z')) + QChar(0x2026));
    // Only the bound is checked; the 200 characters leave room for what the tip holds besides the
    // field's text.
    EXPECT_LE(m->data(cell, Qt::ToolTipRole).toString().size(), LinkTableModel::kTipChars + 200);
    // The edit role has to give the whole field: an editor filled with the cut text would store
    // the cut text.
    EXPECT_EQ(m->data(cell, Qt::EditRole).toString().size(), 1 << 20);
    // The short fields show whole.
    const int other = col == 0 ? 1 : 0;
    EXPECT_EQ(m->data(m->index(0, other), Qt::DisplayRole).toString(),
              QString::fromStdString(fields[other]));

    // Taken back from the grid and shown in the text view, the line stays whole.
    w.SaveRazdel();
    // Fails if the shortened display text ever finds its way into the line the grid gives back.
    EXPECT_EQ(links(0), (std::vector<std::string>{line, "b|2"}));
    w.pg1->setCurrentWidget(w.tbText);
    EXPECT_EQ(w.text->document().line(0).size(), static_cast<qsizetype>(line.size()));
}

INSTANTIATE_TEST_SUITE_P(Columns, LongFields,
                         ::testing::Values(LongCase{"address", 0}, LongCase{"title", 1},
                                           LongCase{"description", 2}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- Many sections -----------------------------------------------------------------

constexpr int kSections = 100000;

class ManySections : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ManySections, EachShowsItsOwnLink) {
    std::string bytes;
    for (int i = 0; i < kSections; ++i)
        bytes += "[S" + std::to_string(i) + "]\r\n" + linkAt(i) + "\r\n";
    writeBytes(dir / "main.tex", bytes);
    Window& w = startActive();
    ASSERT_EQ(w.main->count(), kSections);
    // A header that fits rows to their contents has to work out their heights, which adds up over
    // this many rows.
    EXPECT_EQ(w.main->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    const int i = GetParam();
    w.main->setFocus();
    w.main->setCurrentRow(i);
    EXPECT_EQ(w.selectedSection(), i);
    EXPECT_EQ(w.main->text(i), QString::fromStdString("S" + std::to_string(i)));
    // Grid rows count from 1 and column 1 is the address, so this is the section's only link.
    EXPECT_EQ(rows().cell(1, 1), QString::fromStdString("u" + std::to_string(i)));
    EXPECT_EQ(w.shownText(), QString::fromStdString(linkAt(i)));
}

// The first, a middle and the last row: 0, 50000 and 99999.
INSTANTIATE_TEST_SUITE_P(Rows, ManySections, ::testing::Values(0, kSections / 2, kSections - 1));

}  // namespace
}  // namespace mirel::test
