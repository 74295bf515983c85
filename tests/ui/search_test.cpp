// Search in the window: the field above the section list lists the links that hold
// the text, marks their sections, and Enter or a double click shows the link; the
// catalogue and an edit in progress stay as they are.
#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <mutex>

#include "catalogue/document.h"
#include "platform/codepage/storedtext.h"
#include "ui/search/searchresults.h"
#include "ui/search/searchrunner.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

// Waits for what a worker thread sends back; a minute at most.
bool waitLong(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

const Lines kFile = {
    "[Новости]", "https://news.example/|Новости дня|Главное", "https://weather.example/|Погода",
    "[Misc]",    "https://x.example/|Misc|НОВОСТИ спорта",    "https://maps.example/|Maps"};

class Search : public WindowTest {
protected:
    QLineEdit* field = nullptr;
    QTableView* results = nullptr;
    QLabel* count = nullptr;

    Window& open() {
        Lines stored;
        for (const std::string& l : kFile) stored.push_back(storedFromUtf8(l, TextUnit::Line));
        writeBytes(dir / "main.tex", crlf(stored));
        Window& w = startActive();
        field = w.find<QLineEdit>("SearchField");
        results = w.find<QTableView>("SearchResults");
        count = w.find<QLabel>("SearchCount");
        return w;
    }
    SearchResultModel& model() { return *static_cast<SearchResultModel*>(results->model()); }
    // Types the text as the user does and waits for its results.
    void type(const QString& text) {
        field->setText(text);
        const std::string needle = fieldFromQ(text);
        ASSERT_TRUE(
            waitLong([&] { return model().result() && model().result()->needle == needle; }));
    }
    std::vector<QStringList> shownRows() {
        std::vector<QStringList> out;
        for (int r = 0; r < model().rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < model().columnCount(); ++c)
                row << model().data(model().index(r, c), Qt::DisplayRole).toString();
            out.push_back(row);
        }
        return out;
    }
    std::vector<bool> marks() {
        std::vector<bool> out;
        for (int i = 0; i < window->main->count(); ++i)
            out.push_back(
                window->main->model()->index(i, 0).data(Qt::FontRole).value<QFont>().bold());
        return out;
    }
};

struct SearchCase {
    const char* what;
    QString typed;
    std::vector<QStringList> rows;
    std::vector<bool> marked;
};

TEST_F(Search, ListsTheLinksHoldingTheTextAndMarksTheirSections) {
    const SearchCase cases[] = {
        {"Cyrillic in another case: a title and a description",
         QStringLiteral("новости"),
         {{"Новости", "https://news.example/", "Новости дня", "Главное"},
          {"Misc", "https://x.example/", "Misc", "НОВОСТИ спорта"}},
         {true, true}},
        {"an address",
         QStringLiteral("MAPS.example"),
         {{"Misc", "https://maps.example/", "Maps", ""}},
         {false, true}},
        {"a description",
         QStringLiteral("главн"),
         {{"Новости", "https://news.example/", "Новости дня", "Главное"}},
         {true, false}},
        {"a title",
         QStringLiteral("погод"),
         {{"Новости", "https://weather.example/", "Погода", ""}},
         {true, false}},
        {"no match", QStringLiteral("absent"), {}, {false, false}},
    };
    Window& w = open();
    const CatalogueDocument& doc = w.document();
    const std::uint64_t revision = doc.revision();
    for (const SearchCase& c : cases) {
        type(c.typed);
        EXPECT_EQ(shownRows(), c.rows) << c.what;
        EXPECT_EQ(marks(), c.marked) << c.what;
        EXPECT_TRUE(results->isVisible()) << c.what;
        EXPECT_EQ(count->text(), QStringLiteral("%1 found").arg(c.rows.size())) << c.what;
    }
    EXPECT_EQ(doc.revision(), revision) << "searching changes nothing";
    // The field's clear button: there while it holds text, and clearing it.
    ASSERT_EQ(field->actions().size(), 1);
    QAction* clear = field->actions().front();
    EXPECT_TRUE(clear->isVisible());
    clear->trigger();
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_FALSE(results->isVisible());
    EXPECT_FALSE(count->isVisible());
    EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(exists(dir / "links.htm"));
}

TEST_F(Search, EnterAndDoubleClickShowTheLinkInItsSection) {
    Window& w = open();
    w.pageFileField()->setText(pathToQ(dir / "links.htm"));
    // From the Config page: Ctrl+F brings up the field.
    w.page->setCurrentWidget(w.find<QWidget>("TabSheet1"));
    focus(w.zag);
    pressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([this] { return field->hasFocus(); }));
    type(QStringLiteral("maps"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.page->currentWidget(), w.tbLink);
    EXPECT_EQ(w.pg1->currentWidget(), w.tbGrid);
    EXPECT_EQ(w.selectedSection(), 1);
    EXPECT_EQ(rows().selected(), 2);
    EXPECT_EQ(rows().cell(2, 1), QStringLiteral("https://maps.example/"));
    EXPECT_TRUE(field->hasFocus()) << "the user may go on typing";
    EXPECT_FALSE(exists(dir / "links.htm")) << "Enter in the search field is no Start";

    type(QStringLiteral("погода"));
    emit results->doubleClicked(model().index(0, 2));
    EXPECT_EQ(w.selectedSection(), 0);
    EXPECT_EQ(rows().selected(), 2);
    EXPECT_EQ(rows().cell(2, 2), QStringLiteral("Погода"));

    // Down goes into the results, Enter there shows the link.
    type(QStringLiteral("https"));
    focus(field);
    pressKey(Qt::Key_Down);
    EXPECT_TRUE(results->hasFocus());
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.selectedSection(), 0);
    EXPECT_EQ(rows().selected(), 2);
}

TEST_F(Search, CtrlFAndEscGoThereAndBackAndAnEditInProgressIsKept) {
    Window& w = open();
    w.selectSection(0);
    w.LoadRazdel(-1);
    focus(w.grid);
    w.setCurrentCell(0, 0);
    // A cell being typed into when Ctrl+F is pressed.
    w.editCell(0, 0);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("https://zzz.example/"));
    pressKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());
    type(QStringLiteral("ZZZ"));
    EXPECT_EQ(
        shownRows(),
        (std::vector<QStringList>{{"Новости", "https://zzz.example/", "Новости дня", "Главное"}}));
    EXPECT_EQ(links(0)[0],
              storedFromUtf8("https://zzz.example/|Новости дня|Главное", TextUnit::Line));

    pressKey(Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(isWithin(QApplication::focusWidget(), w.grid)) << "back where it came from";
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(links(0)[0],
              storedFromUtf8("https://zzz.example/|Новости дня|Главное", TextUnit::Line));
}

TEST_F(Search, ResultsFollowChangesOfTheCatalogue) {
    Window& w = open();
    type(QStringLiteral("maps"));
    ASSERT_EQ(model().rowCount(), 1);
    w.ConfirmDel->setChecked(false);
    w.selectSection(1);
    w.LoadRazdel(-1);
    rows().select(2);
    w.click("btDel2");
    ASSERT_EQ(links(1).size(), 1u);
    EXPECT_TRUE(waitLong([&] { return model().rowCount() == 0; }));
    EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
}

// The results can be read at the window's first size: half a dozen rows and more, and
// every column wide enough for a common address or title.
TEST_F(Search, TheResultsShowManyRowsInColumnsThatCanBeRead) {
    Lines file = {"[Section with a name]"};
    for (int i = 0; i < 20; ++i)
        file.push_back("https://www.example.org/page" + std::to_string(i) + "|Title " +
                       std::to_string(i) + "|A description");
    writeFile("main.tex", file);
    Window& w = startActive();
    field = w.find<QLineEdit>("SearchField");
    results = w.find<QTableView>("SearchResults");
    type(QStringLiteral("example"));
    ASSERT_TRUE(waitFor([&] { return results->isVisible(); }));
    ASSERT_EQ(model().rowCount(), 20);
    const int rowHeight = results->rowHeight(0);
    EXPECT_GE(results->viewport()->height() / rowHeight, 6);
    const QFontMetrics fm = results->fontMetrics();
    const int address = fm.horizontalAdvance(QStringLiteral("https://www.example.org/page10"));
    EXPECT_GE(results->columnWidth(1), address);
    EXPECT_GE(results->columnWidth(0), fm.horizontalAdvance(QStringLiteral("Section")));
    EXPECT_GE(results->columnWidth(2), fm.horizontalAdvance(QStringLiteral("Title 10")));
    const int right = results->columnViewportPosition(3) + results->columnWidth(3);
    EXPECT_LE(right, results->viewport()->width());  // no column behind a scroll bar
}

TEST(SearchRunner, ANewerSearchStopsTheOlderOneAndOnlyItsResultComesBack) {
    const SectionsSnapshot sections = std::make_shared<const Sections>(
        Sections{Section{"A", std::vector<std::string>{"alpha|1", "beta|2"}}});
    SearchRunner runner;
    std::mutex gate;
    std::unique_lock<std::mutex> held(gate);
    std::atomic<bool> firstStarted{false};
    runner.onWork = [&](std::uint64_t n) {
        if (n != 1) return;
        firstStarted = true;
        std::lock_guard<std::mutex> wait(gate);  // until the newer search is asked for
    };
    std::vector<std::shared_ptr<const SearchResult>> came;
    QObject::connect(&runner, &SearchRunner::found,
                     [&](const std::shared_ptr<const SearchResult>& r) { came.push_back(r); });
    runner.search(sections, "alpha");
    ASSERT_TRUE(waitLong([&] { return firstStarted.load(); }));
    const std::uint64_t newer = runner.search(sections, "beta");
    held.unlock();
    ASSERT_TRUE(waitLong([&] { return !came.empty(); }));
    // Anything still on its way has arrived once a third search has.
    const std::uint64_t last = runner.search(sections, "a");
    ASSERT_TRUE(waitLong([&] { return came.back()->request == last; }));
    ASSERT_EQ(came.size(), 2u);
    EXPECT_EQ(came[0]->request, newer);
    EXPECT_EQ(came[0]->matches.list(), (std::vector<LinkHit>{{0, 1}}));
    EXPECT_EQ(came[1]->matches.list(), (std::vector<LinkHit>{{0, 0}, {0, 1}}));
}

}  // namespace
}  // namespace mirel::test
