// The styles commands of the window: Add style, Individual style and the Color tool,
// reached through their toolbar buttons and menu items.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "catalogue/document.h"
#include "ui/dialogs/colourfield.h"
#include "ui/dialogs/editstyledialog.h"
#include "ui/dialogs/styledialogs.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

DialogAction composeUnderlinedRed() {
    return pressOk([](QDialog& d) {
        d.findChild<QComboBox*>("ff")->setEditText(QStringLiteral("Arial"));
        d.findChild<QCheckBox*>("c2")->setChecked(true);
        d.findChild<ColourField*>("color")->setText(QStringLiteral("#FF0000"));
    });
}
const QString kUnderlinedRed =
    QStringLiteral("{font-family:Arial; text-decoration: underline ;color:#FF0000; }");

struct AddStyleCase {
    const char* control;
    QString before;
    QString after;
};
void PrintTo(const AddStyleCase& c, std::ostream* os) {
    *os << c.control << " after " << shownAs(c.before.toStdString());
}

class AddStyle : public WindowTest, public ::testing::WithParamInterface<AddStyleCase> {};

TEST_P(AddStyle, OkAppendsTheBodyAsTheLastLine) {
    const AddStyleCase& c = GetParam();
    Window& w = start();
    w.Memo1->setPlainText(c.before);
    prompter.dialogs.push_back(composeUnderlinedRed());
    w.click(c.control);
    EXPECT_EQ(prompter.texts("dialog"), std::vector<QString>{"frEditStyle"});
    EXPECT_EQ(w.Memo1->toPlainText(), c.after);
    EXPECT_TRUE(prompter.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddStyle,
    ::testing::Values(AddStyleCase{"btAddStyle", "", kUnderlinedRed},
                      AddStyleCase{"mnAddStyle", "td {}", "td {}\n" + kUnderlinedRed},
                      // A final line end adds no empty line before it.
                      AddStyleCase{"btAddStyle", "td {}\n", "td {}\n" + kUnderlinedRed}));

TEST_F(WindowTest, AddStyleCancelledAddsNothingAndTheFieldsStay) {
    Window& w = start();
    w.Memo1->setPlainText(QStringLiteral("td {}"));
    prompter.dialogs.push_back(composeUnderlinedRed());
    w.click("btAddStyle");
    prompter.dialogs.push_back(pressCancel([](QDialog& d) {
        EXPECT_EQ(d.findChild<QComboBox*>("ff")->currentText(), QStringLiteral("Arial"));
    }));
    w.click("mnAddStyle");
    EXPECT_EQ(w.Memo1->toPlainText(), "td {}\n" + kUnderlinedRed);
}

DialogAction typeStyle(const QString& style) {
    return [style](QDialog& d) {
        static_cast<TfrStyle&>(d).edit()->setText(style);
        d.findChild<QPushButton*>("btOK")->click();
    };
}

class IndividualStyle : public WindowTest {
protected:
    const std::vector<std::string> file = {"[News|old|extra]", "a|b", "", "[Home]", "h|i"};
    Window& startOnSecond() {
        writeFile("main.tex", file);
        Window& w = start();
        w.selectSection(1);
        w.LoadRazdel(-1);
        return w;
    }
};

TEST_F(IndividualStyle, OkGivesTheSectionItsStyleAndKeepsTheSelection) {
    Window& w = startOnSecond();
    prompter.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(static_cast<TfrStyle&>(d).style(), QString());  // "Home" has none
        typeStyle(QStringLiteral("big news"))(d);
    });
    w.click("btStyle");
    EXPECT_EQ(entries(), (std::vector<std::string>{"News|old|extra", "Home|big news"}));
    EXPECT_EQ(w.document().styleNames()[1], "big news");
    EXPECT_EQ(listItems(), (std::vector<QString>{"News", "Home"}));
    EXPECT_EQ(w.selectedSection(), 1);
    // Held in memory until the catalogue is next saved.
    EXPECT_EQ(fileText("main.tex"), crlf(file));
    w.click("sohoBitBtn3");
    EXPECT_EQ(fileText("main.tex"),
              crlf({"[News|old|extra]", "a|b", "", "[Home|big news]", "h|i", ""}));

    // The first section: its style shown, a further field dropped, an empty style kept
    // as "News|".
    w.selectSection(0);
    prompter.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(static_cast<TfrStyle&>(d).style(), QStringLiteral("old"));
        typeStyle(QString())(d);
    });
    w.click("btStyle");
    EXPECT_EQ(entries(), (std::vector<std::string>{"News|", "Home|big news"}));
    EXPECT_EQ(w.selectedSection(), 0);
    EXPECT_TRUE(prompter.errors().empty());
}

TEST_F(IndividualStyle, CancelChangesNothing) {
    Window& w = startOnSecond();
    prompter.dialogs.push_back(pressCancel(
        [](QDialog& d) { static_cast<TfrStyle&>(d).edit()->setText(QStringLiteral("x")); }));
    w.click("btStyle");
    EXPECT_EQ(entries(), (std::vector<std::string>{"News|old|extra", "Home"}));
    EXPECT_EQ(w.selectedSection(), 1);
}

TEST_F(IndividualStyle, NoSectionSelectedIsAnIndexErrorAndChangesNothing) {
    Window& w = startOnSecond();
    w.selectSection(-1);
    w.click("btStyle");
    EXPECT_EQ(prompter.errors(), std::vector<QString>{"List index out of bounds (-1)"});
    EXPECT_TRUE(prompter.texts("dialog").empty());
    EXPECT_EQ(entries(), (std::vector<std::string>{"News|old|extra", "Home"}));
    EXPECT_EQ(fileText("main.tex"), crlf(file));
}

TEST_F(WindowTest, ColorToolPutsTheChosenCodeOnTheClipboard) {
    Window& w = start();
    desktop.clipboard = QStringLiteral("before");
    auto pickThenClose = [](QDialog& d) {
        d.findChild<ColourField*>("color")->button()->click();
        d.findChild<QPushButton*>("sohoBitBtn2")->click();
    };
    // Cancelled: field and clipboard as they were.
    prompter.colours.push_back(std::nullopt);
    prompter.dialogs.push_back(pickThenClose);
    w.click("btColor");
    EXPECT_EQ(desktop.clipboard, QStringLiteral("before"));

    prompter.colours.push_back(QColor(0x12, 0xAB, 0x0F));
    prompter.dialogs.push_back(pickThenClose);
    w.click("btColor");
    EXPECT_EQ(desktop.clipboard, QStringLiteral("#12AB0F"));
    EXPECT_EQ(prompter.texts("dialog"), (std::vector<QString>{"frColor", "frColor"}));

    // The same window again: its field kept the code, and the dialog opens on it.
    prompter.colours.push_back(std::nullopt);
    prompter.dialogs.push_back(pickThenClose);
    w.click("btColor");
    EXPECT_EQ(prompter.colourRequests.back(), QColor(0x12, 0xAB, 0x0F));
}

}  // namespace
}  // namespace mirel::test
