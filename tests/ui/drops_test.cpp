// Drag and drop: grid rows and sections moved by dropping them, and links dragged
// from a browser, each in the forms browsers give it.
#include <QLineEdit>
#include <QMimeData>

#include "ui/commands/linkdrops.h"
#include "ui/dialogs/entrydialogs.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

// The grid would write the first line as "a|x": a move keeps its bytes.
const Lines kFile = {"[A]", "a||x", "b|2", "c|3", "", "[B]", "", "[C]", "y|Y", ""};

// The window's drop handling, as a drop on `target` reaches it.
void dropOn(QWidget* target, const QPoint& at, const QMimeData& data) {
    LinkDrops* drops = target->window()->findChild<LinkDrops*>();
    ASSERT_NE(drops, nullptr);
    drops->dropped(target, data, at);
}
std::unique_ptr<QMimeData> drag(const char* type, const QByteArray& what) {
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(type), what);
    return data;
}
QPoint rowPlace(Window& w, int row) { return w.grid->visualRect(w.cellAt(row, 0)).center(); }
QPoint sectionPlace(Window& w, int i) {
    return w.main->visualRect(w.main->model()->index(i, 0)).center();
}
// Below the last row or item: the end.
QPoint below(QAbstractItemView* v) { return {5, v->viewport()->height() - 2}; }

struct RowCase {
    int from;  // data row, from 1
    int over;  // grid row dropped on, from 0; -1 below the rows
    Lines lines;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.from << " over " << c.over; }

class RowDrop : public WindowTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowDrop, MovesTheRowAsOneStep) {
    const RowCase& c = GetParam();
    writeFile("main.tex", kFile);
    Window& w = start();
    w.main->setCurrentRow(0);
    const QPoint at = c.over < 0 ? below(w.grid) : rowPlace(w, c.over);
    dropOn(w.grid->viewport(), at, *drag(kLinkRowMime, "0 " + QByteArray::number(c.from)));
    EXPECT_EQ(links(0), c.lines);
    EXPECT_EQ(rows().cell(1, 1), QString::fromStdString(c.lines[0]).section('|', 0, 0));
    w.click("mnUndo");
    EXPECT_EQ(links(0), (Lines{"a||x", "b|2", "c|3"}));
    EXPECT_TRUE(prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RowDrop,
                         ::testing::Values(RowCase{1, 2, {"b|2", "c|3", "a||x"}},
                                           RowCase{3, 0, {"c|3", "a||x", "b|2"}},
                                           RowCase{2, -1, {"a||x", "c|3", "b|2"}}));

TEST_F(WindowTest, ARowDroppedOnItsOwnPlaceOrFromAnotherSectionChangesNothing) {
    writeFile("main.tex", kFile);
    Window& w = start();
    w.main->setCurrentRow(0);
    dropOn(w.grid->viewport(), rowPlace(w, 1), *drag(kLinkRowMime, "0 2"));
    // A drag from a section no longer shown.
    dropOn(w.grid->viewport(), rowPlace(w, 0), *drag(kLinkRowMime, "2 1"));
    EXPECT_EQ(links(0), (Lines{"a||x", "b|2", "c|3"}));
    EXPECT_FALSE(w.form().isWindowModified());
}

TEST_F(WindowTest, ARowDroppedOnASectionMovesThere) {
    writeFile("main.tex", kFile);
    Window& w = start();
    w.main->setCurrentRow(0);
    dropOn(w.main->viewport(), sectionPlace(w, 2), *drag(kLinkRowMime, "0 1"));
    EXPECT_EQ(links(0), (Lines{"b|2", "c|3"}));
    EXPECT_EQ(links(2), (Lines{"y|Y", "a||x"}));
    EXPECT_EQ(w.selectedSection(), 0);
    EXPECT_EQ(rows().cell(1, 1), "b");
    w.click("mnUndo");
    EXPECT_EQ(links(0), (Lines{"a||x", "b|2", "c|3"}));
    EXPECT_EQ(links(2), (Lines{"y|Y"}));
}

TEST_F(WindowTest, ASectionDroppedInTheListMovesThereAndIsWritten) {
    writeFile("main.tex", kFile);
    Window& w = start();
    dropOn(w.main->viewport(), sectionPlace(w, 2), *drag(kSectionMime, "0"));
    EXPECT_EQ(entries(), (Lines{"B", "C", "A"}));
    EXPECT_EQ(listItems(), (std::vector<QString>{"B", "C", "A"}));
    EXPECT_EQ(w.selectedSection(), 2);
    EXPECT_EQ(fileText("main.tex"),
              crlf({"[B]", "", "[C]", "y|Y", "", "[A]", "a||x", "b|2", "c|3", ""}));
    dropOn(w.main->viewport(), sectionPlace(w, 0), *drag(kSectionMime, "1"));
    EXPECT_EQ(entries(), (Lines{"C", "B", "A"}));
    w.click("mnUndo");
    w.click("mnUndo");
    EXPECT_EQ(entries(), (Lines{"A", "B", "C"}));
    w.click("sohoBitBtn3");
    EXPECT_EQ(fileText("main.tex"), crlf(kFile));
}

QByteArray utf16le(const QString& s) {
    return {reinterpret_cast<const char*>(s.utf16()), static_cast<qsizetype>(s.size() * 2)};
}

struct BrowserCase {
    const char* name;
    const char* type;
    QByteArray data;
    bool onGrid;  // dropped on the grid, else on the window
    QString title;
};
void PrintTo(const BrowserCase& c, std::ostream* os) { *os << c.name; }

class BrowserDrop : public WindowTest, public ::testing::WithParamInterface<BrowserCase> {};

TEST_P(BrowserDrop, OpensTheAddDialogFilledInAndStoresTheTitleAsText) {
    const BrowserCase& c = GetParam();
    writeFile("main.tex", kFile);
    Window& w = start();
    w.main->setCurrentRow(2);
    QString address, title;
    prompter.dialogs.push_back(pressOk([&](QDialog& d) {
        address = static_cast<TfrAddToRazd&>(d).adr()->text();
        title = static_cast<TfrAddToRazd&>(d).opis()->text();
    }));
    auto data = drag(c.type, c.data);
    dropOn(c.onGrid ? w.grid->viewport() : static_cast<QWidget*>(&w.form()), {5, 5}, *data);
    EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frAddToRazd"});
    EXPECT_EQ(address, "http://ex.example/a?b=1");
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(links(2), (Lines{"y|Y", "http://ex.example/a?b=1|" + c.title.toStdString()}));
    w.click("mnUndo");
    EXPECT_EQ(links(2), (Lines{"y|Y"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BrowserDrop,
    ::testing::Values(
        BrowserCase{"MozUrl", "text/x-moz-url",
                    utf16le(QStringLiteral("http://ex.example/a?b=1\nTom & \"Jerry\" <3")), false,
                    "Tom &amp; &quot;Jerry&quot; &lt;3"},
        BrowserCase{"NetscapeUrlOnTheGrid", "_NETSCAPE_URL",
                    QByteArray("http://ex.example/a?b=1\n<b>Bold</b>"), true,
                    "&lt;b&gt;Bold&lt;/b&gt;"},
        BrowserCase{"UriList", "text/uri-list",
                    QByteArray("# a comment\r\nhttp://ex.example/a?b=1\r\n"), false, ""}),
    [](const ::testing::TestParamInfo<BrowserCase>& i) { return std::string(i.param.name); });

TEST_F(WindowTest, ADropWithoutAnAddressOpensNothing) {
    writeFile("main.tex", kFile);
    Window& w = start();
    QMimeData data;
    data.setText(QStringLiteral("just words"));
    dropOn(&w.form(), {5, 5}, data);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(entries(), (Lines{"A", "B", "C"}));
}

}  // namespace
}  // namespace mirel::test
