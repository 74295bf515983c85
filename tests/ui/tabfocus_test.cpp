// A user on the keyboard alone can always Tab out of the grid and the multi-line
// editors, and Tab walks the Config page as it reads.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "uifixture.h"

namespace mirel::test {
namespace {

struct TabCase {
    const char* what;
    const char* control;  // focused first
    int row, column;      // the grid's current cell (-1: none)
    bool editing;         // a cell editor is open, with "typed" in it
    int key;
    Qt::KeyboardModifiers mods;
    bool leaves;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.what; }

class TabOut : public WindowTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOut, LeavesAtTheEndsOrWithCtrl) {
    const TabCase& c = GetParam();
    writeFile("main.tex", {"[A]", "a|1|x", "b|2|y"});
    Window& w = startActive();
    auto* control = w.find<QWidget>(c.control);
    w.page->setCurrentWidget(control == w.Memo1 ? w.find<QWidget>("TabSheet1") : w.tbLink);
    if (control == w.text) w.pg1->setCurrentWidget(w.tbText);
    focus(control);
    if (c.row >= 0) w.setCurrentCell(c.row, c.column);
    if (c.editing) {
        w.editCell(c.row, c.column);
        ASSERT_TRUE(waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->setText("typed");
    }
    const QString memoBefore = w.Memo1->toPlainText();

    pressKey(c.key, c.mods, c.key == Qt::Key_Tab && !c.mods ? "\t" : "");

    const auto within = [control] {
        const QWidget* f = QApplication::focusWidget();
        return f && (f == control || control->isAncestorOf(f));
    };
    if (c.leaves) {
        EXPECT_TRUE(waitFor([&] { return !within(); }));
        EXPECT_EQ(QApplication::focusWidget()->window(), &w.form());
        // Nothing was typed on the way out. (The text view shows what the grid gave
        // back, so only a tab in it would tell.)
        EXPECT_FALSE(w.text->toPlainText().contains(QLatin1Char('\t')));
        EXPECT_EQ(w.Memo1->toPlainText(), memoBefore);
    } else {
        QApplication::processEvents();
        EXPECT_TRUE(within());
    }
    if (c.editing && c.leaves) {
        EXPECT_EQ(links(0).at(static_cast<std::size_t>(c.row)),
                  c.row == 1 ? "b|2|typed" : "typed|1|x");
    }
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, TabOut,
    ::testing::Values(
        TabCase{"Tab on the last cell", "grid", 1, 2, false, Qt::Key_Tab, kNone, true},
        TabCase{"Tab in a cell editor on the last cell keeps the edit", "grid", 1, 2, true,
                Qt::Key_Tab, kNone, true},
        TabCase{"Tab on another cell moves on in the grid", "grid", 0, 2, false, Qt::Key_Tab, kNone,
                false},
        TabCase{"Shift+Tab on the first cell", "grid", 0, 0, false, Qt::Key_Backtab, kShift, true},
        TabCase{"Shift+Tab in a cell editor on the first cell", "grid", 0, 0, true, Qt::Key_Backtab,
                kShift, true},
        TabCase{"Shift+Tab on another cell moves back in the grid", "grid", 1, 0, false,
                Qt::Key_Backtab, kShift, false},
        // Ctrl+Tab goes to the next page from anywhere, leaving them all.
        TabCase{"Ctrl+Tab on a middle cell", "grid", 0, 1, false, Qt::Key_Tab, kCtrl, true},
        TabCase{"Ctrl+Tab in the text view", "text", -1, 0, false, Qt::Key_Tab, kCtrl, true},
        TabCase{"Ctrl+Tab in the style editor", "Memo1", -1, 0, false, Qt::Key_Tab, kCtrl, true},
        TabCase{"Tab in the text view types a tab", "text", -1, 0, false, Qt::Key_Tab, kNone,
                false}));

// The named control a focused widget belongs to (an editable box focuses its line).
QString controlName(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return {};
}

// Tab walks the Link page as it reads: from the sections' bar on into the grid, never
// back up to the search field.
TEST_F(WindowTest, TabWalksTheLinkPageIntoTheGrid) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    focus(w.find<QWidget>("SearchField"));
    const std::vector<QString> order = {"SearchField", "main",    "btNew1",      "btDel1",
                                        "btUp1",       "btDown1", "sohoBitBtn3", "grid"};
    std::vector<QString> forward = {controlName(QApplication::focusWidget())};
    for (std::size_t i = 1; i < order.size(); ++i) {
        pressKey(Qt::Key_Tab, Qt::NoModifier, "\t");
        forward.push_back(controlName(QApplication::focusWidget()));
    }
    EXPECT_EQ(forward, order);
}

TEST_F(WindowTest, TabWalksTheConfigPageTopToBottom) {
    Window& w = startActive();
    w.page->setCurrentWidget(w.find<QWidget>("TabSheet1"));
    focus(w.zag);
    const std::vector<QString> order = {"zag",        "col",       "name", "target",
                                        "foot",       "combocss",  "Lang", "ConfirmDel",
                                        "PageSearch", "PageIcons", "tex",  "Memo1"};
    std::vector<QString> forward = {controlName(QApplication::focusWidget())};
    for (std::size_t i = 1; i < order.size(); ++i) {
        pressKey(Qt::Key_Tab, Qt::NoModifier, "\t");
        forward.push_back(controlName(QApplication::focusWidget()));
    }
    EXPECT_EQ(forward, order);
    // The style editor keeps Shift+Tab for itself; back from the field before it.
    focus(w.tex);
    std::vector<QString> back = {controlName(QApplication::focusWidget())};
    for (std::size_t i = 2; i < order.size(); ++i) {
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        back.push_back(controlName(QApplication::focusWidget()));
    }
    EXPECT_EQ(back, std::vector<QString>(order.rbegin() + 1, order.rend()));
}

}  // namespace
}  // namespace mirel::test
