// The link the user works on stays in sight: a new or dropped link is selected and
// scrolled into view, a sort or an undo keeps the same link selected, the header shows
// the order, and a drag over the section list frames where it would land.
#include <QDragMoveEvent>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>

#include "ui/commands/linkdrops.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/linkcheck/linklistdialog.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

Lines manyLinks(int n) {
    Lines out = {"[Many]"};
    for (int i = 0; i < n; ++i) out.push_back("http://l" + std::to_string(i) + ".example/|L");
    out.insert(out.end(), {"[Other]", "o|O"});
    return out;
}

class Selection : public WindowTest {
protected:
    bool inView(int row) {
        const QRect r = window->grid->visualRect(window->cellAt(row - 1, 0));
        return window->grid->viewport()->rect().contains(r);
    }
    QString selectedAddress() { return rows().cell(rows().selected(), 1); }
};

TEST_F(Selection, ANewOrDroppedLinkIsSelectedAndInView) {
    writeFile("main.tex", manyLinks(200));
    Window& w = start();
    struct Case {
        const char* name;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"new link",
         [&] {
             prompter.dialogs.push_back(pressOk([](QDialog& d) {
                 d.findChild<QLineEdit*>("edit")->setText("http://new.example/");
             }));
             w.click("btNew2");
         }},
        {"dropped link",
         [&] {
             prompter.dialogs.push_back(pressOk([](QDialog& d) {
                 auto& add = static_cast<TfrAddToRazd&>(d);
                 add.razdel()->setCurrentRow(0);
             }));
             QMimeData data;
             data.setData(QStringLiteral("text/uri-list"), "http://dropped.example/\r\n");
             w.form().findChild<LinkDrops*>()->dropped(w.grid->viewport(), data, {5, 5});
         }},
    };
    int count = 200;
    for (const Case& c : cases) {
        w.main->setCurrentRow(0);
        rows().select(1);
        c.add();
        ++count;
        ASSERT_EQ(rows().count(), count) << c.name;
        EXPECT_EQ(rows().selected(), count) << c.name;
        EXPECT_TRUE(inView(count)) << c.name;
    }
}

TEST_F(Selection, ASortOrAnUndoKeepsTheSameLinkSelectedAndTheHeaderShowsTheOrder) {
    writeFile("main.tex", {"[A]", "b|2", "a|1", "c|3"});
    Window& w = start();
    w.main->setCurrentRow(0);
    QHeaderView* header = w.grid->horizontalHeader();
    EXPECT_FALSE(header->isSortIndicatorShown());
    rows().select(2);  // a
    ASSERT_EQ(selectedAddress(), "a");

    emit header->sectionClicked(0);  // ascending: a b c
    EXPECT_EQ(links(0), (Lines{"a|1", "b|2", "c|3"}));
    EXPECT_EQ(selectedAddress(), "a");
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    emit header->sectionClicked(0);  // descending: c b a
    EXPECT_EQ(rows().selected(), 3);
    EXPECT_EQ(selectedAddress(), "a");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    w.click("mnUndo");  // back to a b c: the selection goes with "a", not row 3
    EXPECT_EQ(links(0), (Lines{"a|1", "b|2", "c|3"}));
    EXPECT_EQ(selectedAddress(), "a");
    EXPECT_EQ(rows().selected(), 1);
    // Shown anew, the rows are in no order the arrow could tell.
    EXPECT_FALSE(header->isSortIndicatorShown());
    w.click("mnRedo");
    EXPECT_EQ(selectedAddress(), "a");
    EXPECT_EQ(rows().selected(), 3);
}

TEST_F(Selection, ADragOverTheSectionListFramesWhereItWouldLand) {
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|2", "[C]", "c|3"});
    Window& w = start();
    w.main->setCurrentRow(0);
    auto* mark = w.form().findChild<QFrame*>("DropTarget");
    ASSERT_NE(mark, nullptr);
    QWidget* viewport = w.main->viewport();
    for (const char* type : {kLinkRowMime, kSectionMime}) {
        QMimeData data;
        data.setData(QLatin1String(type), type == std::string(kLinkRowMime) ? "0 1" : "0");
        const QRect target = w.main->visualRect(w.main->model()->index(2, 0));
        QDragEnterEvent enter(target.center(), Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(mark->isVisibleTo(viewport)) << type;
        EXPECT_EQ(mark->geometry(), target) << type;
        EXPECT_EQ(w.selectedSection(), 0) << "the drag selects nothing";
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        EXPECT_FALSE(mark->isVisibleTo(viewport)) << type;
    }
}

// What the link check's and the duplicates' lists change is an undo step named like
// the others.
TEST_F(Selection, AListsDeleteIsAStepNamedLikeTheOthers) {
    writeFile("main.tex", {"[A]", "x.htm|1", "[B]", "x.htm|2", "y.htm|3"});
    Window& w = start();
    w.ConfirmDel->setChecked(false);
    prompter.dialogs.push_back([](QDialog& d) {
        auto& list = static_cast<LinkListDialog&>(d);
        list.choose({1});
        d.findChild<QPushButton*>("btDelete")->click();
    });
    w.click("mnFindDuplicates");
    EXPECT_EQ(links(1), (Lines{"y.htm|3"}));
    w.click("mnUndo");
    EXPECT_EQ(links(1), (Lines{"x.htm|2", "y.htm|3"}));
    EXPECT_EQ(w.find<QLabel>("StatusText")->text(), QStringLiteral("Undone: 1 link deleted"));
}

TEST(InputBox, IsWideEnoughForItsCaption) {
    QtPrompter prompter;
    const QString caption = QStringLiteral("Переименовать раздел каталога ссылок");
    int width = 0, needed = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QInputDialog*>(top); d && d->isVisible()) {
                width = d->width();
                needed = d->fontMetrics().horizontalAdvance(caption);
                d->reject();
            }
        }
    });
    EXPECT_EQ(prompter.input(caption, QStringLiteral("Input"), QStringLiteral("News")),
              std::nullopt);
    EXPECT_GT(width, needed);
}

}  // namespace
}  // namespace mirel::test
