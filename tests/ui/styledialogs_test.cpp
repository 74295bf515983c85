// The Edit style dialog, the Individual style dialog and the Color tool on their own,
// run through the scripted Prompter.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "ui/dialogs/editstyledialog.h"
#include "ui/dialogs/styledialogs.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

const char* const kTextFields[] = {
    "ff",      "fs",    "fw",     "fz", "va", "ta", "tt", "ls",  "color", "bgcolor",
    "bgimage", "width", "height", "b1", "b2", "b3", "b4", "b11", "b21",   "b31",
    "b41",     "bs",    "m1",     "m2", "m3", "m4", "p1", "p2",  "p3",    "p4"};

// Types a text into the named field of any kind.
void type(QDialog& d, const char* name, const QString& text) {
    QObject* o = d.findChild<QObject*>(QLatin1String(name));
    ASSERT_TRUE(o) << name;
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        ASSERT_TRUE(c->isEditable()) << name;
        c->setEditText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
        e->setText(text);
    } else if (auto* f = qobject_cast<ColourField*>(o)) {
        f->setText(text);
    } else {
        FAIL() << name << " is no text field";
    }
}

class EditStyle : public ::testing::Test {
protected:
    ScriptedPrompter prompter;
    TfrEditStyle dialog{prompter};
};

TEST_F(EditStyle, EveryFieldFeedsItsOwnProperty) {
    for (const char* name : kTextFields) type(dialog, name, QLatin1String(name));
    dialog.findChild<QSpinBox*>("fz1")->setValue(12);
    dialog.findChild<QCheckBox*>("c2")->setChecked(true);
    dialog.findChild<QCheckBox*>("c4")->setChecked(true);
    const StyleFields f = dialog.fields();
    const std::string got[] = {f.ff,    f.fs,      f.fw,      f.fz,    f.va,     f.ta, f.tt, f.ls,
                               f.color, f.bgcolor, f.bgimage, f.width, f.height, f.b1, f.b2, f.b3,
                               f.b4,    f.b11,     f.b21,     f.b31,   f.b41,    f.bs, f.m1, f.m2,
                               f.m3,    f.m4,      f.p1,      f.p2,    f.p3,     f.p4};
    for (std::size_t i = 0; i < std::size(kTextFields); ++i) EXPECT_EQ(got[i], kTextFields[i]);
    EXPECT_EQ(f.fz1, 12);
    EXPECT_EQ(f.decoration, (std::array<bool, 5>{false, true, false, true, false}));
}

TEST_F(EditStyle, OkComposesTheBodyAndTheFieldsStayForTheNextUse) {
    prompter.dialogs.push_back(pressOk([](QDialog& d) {
        type(d, "ff", QStringLiteral("Arial, Helvetica, sans-serif"));
        d.findChild<QCheckBox*>("c2")->setChecked(true);
        type(d, "color", QStringLiteral(" #FF0000 "));
        type(d, "b31", QStringLiteral("#00FF00"));
        d.findChild<QSpinBox*>("fz1")->setValue(14);
    }));
    ASSERT_EQ(prompter.runModal(dialog), QDialog::Accepted);
    const std::string body =
        "{font-family:Arial, Helvetica, sans-serif; font-size:14; text-decoration: underline ;"
        "color:#FF0000; border-color:black #00FF00 black black; }";
    EXPECT_EQ(dialog.ruleBody(), body);

    // Opened again: the result is emptied, the fields are as they were.
    dialog.show();
    EXPECT_EQ(dialog.ruleBody(), "");
    dialog.hide();
    prompter.dialogs.push_back(pressCancel([](QDialog& d) {
        EXPECT_EQ(d.findChild<QComboBox*>("ff")->currentText(),
                  QStringLiteral("Arial, Helvetica, sans-serif"));
        EXPECT_EQ(d.findChild<ColourField*>("b31")->text(), QStringLiteral("#00FF00"));
        EXPECT_TRUE(d.findChild<QCheckBox*>("c2")->isChecked());
    }));
    EXPECT_EQ(prompter.runModal(dialog), QDialog::Rejected);
    prompter.dialogs.push_back(pressOk());
    prompter.runModal(dialog);
    EXPECT_EQ(dialog.ruleBody(), body);
}

TEST_F(EditStyle, AllEmptyGivesEmptyBraces) {
    prompter.dialogs.push_back(pressOk());
    prompter.runModal(dialog);
    EXPECT_EQ(dialog.ruleBody(), "{}");
}

TEST_F(EditStyle, ChoiceListsAreEditableDropDowns) {
    const std::pair<const char*, int> lists[] = {{"ff", 5}, {"fs", 5}, {"fw", 5}, {"fz", 8},
                                                 {"va", 9}, {"ta", 5}, {"tt", 5}, {"bs", 10}};
    for (const auto& [name, count] : lists) {
        auto* c = dialog.findChild<QComboBox*>(QLatin1String(name));
        ASSERT_TRUE(c) << name;
        EXPECT_TRUE(c->isEditable()) << name;
        EXPECT_EQ(c->count(), count) << name;
        EXPECT_EQ(c->currentText(), QString()) << name << " starts empty";
    }
    EXPECT_EQ(dialog.findChild<QComboBox*>("tt")->itemText(3), QStringLiteral("UPPERCASE"));
    EXPECT_EQ(dialog.findChild<QSpinBox*>("fz1")->maximum(), 1000);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit style"));
}

struct ButtonCase {
    QString text;                   // the field's text
    std::optional<QColor> opensOn;  // none: the error, no dialog
    std::optional<QColor> answer;   // none: cancel
    QString after;
    QString error;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << shownAs(c.text.toStdString()); }

class ColourButton : public EditStyle, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ColourButton, OpensOnTheFieldsCodeAndWritesTheChosenOne) {
    const ButtonCase& c = GetParam();
    for (const char* name : {"color", "bgcolor", "b11", "b21", "b31", "b41"}) {
        TfrEditStyle fresh(prompter);  // its colour dialog has shown nothing yet
        auto* field = fresh.findChild<ColourField*>(QLatin1String(name));
        field->setText(c.text);
        prompter.clear();
        prompter.colourRequests.clear();
        if (c.opensOn) prompter.colours.push_back(c.answer);
        field->button()->click();
        if (c.opensOn) {
            ASSERT_EQ(prompter.colourRequests.size(), 1u) << name;
            EXPECT_EQ(prompter.colourRequests[0], *c.opensOn) << name;
            EXPECT_TRUE(prompter.errors().empty());
        } else {
            EXPECT_TRUE(prompter.colourRequests.empty()) << name;
            EXPECT_EQ(prompter.errors(), std::vector<QString>{c.error}) << name;
        }
        EXPECT_EQ(field->text(), c.after) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourButton,
    ::testing::Values(
        ButtonCase{"#F00", QColor(255, 0, 0), QColor(0, 0, 255), "#0000FF", {}},
        ButtonCase{"#3A7", QColor(0x33, 0xAA, 0x77), std::nullopt, "#3A7", {}},
        ButtonCase{"#12ab56", QColor(0x12, 0xAB, 0x56), QColor(1, 2, 3), "#010203", {}},
        ButtonCase{"", QColor(Qt::black), QColor(255, 255, 255), "#FFFFFF", {}},
        ButtonCase{"red", QColor(Qt::black), std::nullopt, "red", {}},
        ButtonCase{
            "#", std::nullopt, std::nullopt, "#",
            "# is not a colour: type # and six hexadecimal digits (#FF0000) or three (#F00)."},
        ButtonCase{
            "#red", std::nullopt, std::nullopt, "#red",
            "#red is not a colour: type # and six hexadecimal digits (#FF0000) or three (#F00)."}));

TEST_F(EditStyle, WithoutACodeTheColourDialogOpensOnTheColourItShowedLast) {
    auto* color = dialog.findChild<ColourField*>("color");
    auto* bg = dialog.findChild<ColourField*>("bgcolor");
    color->setText(QStringLiteral("#00FF00"));
    prompter.colours.push_back(std::nullopt);  // cancelled: it still showed green
    color->button()->click();
    prompter.colours.push_back(QColor(10, 20, 30));
    bg->button()->click();
    prompter.colours.push_back(std::nullopt);
    dialog.findChild<ColourField*>("b41")->button()->click();
    ASSERT_EQ(prompter.colourRequests.size(), 3u);
    EXPECT_EQ(prompter.colourRequests[1], QColor(0, 255, 0));
    EXPECT_EQ(prompter.colourRequests[2], QColor(10, 20, 30));
    EXPECT_EQ(bg->text(), QStringLiteral("#0A141E"));
}

TEST(IndividualStyleDialog, FieldAndButtons) {
    ScriptedPrompter prompter;
    TfrStyle dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frStyle"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Индивидуальный стиль"));
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("Стиль"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("btCancel")->text(), QStringLiteral("&Отменить"));
    dialog.setStyle(QStringLiteral("news"));
    prompter.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("edit")->text(), QStringLiteral("news"));
        d.findChild<QLineEdit*>("edit")->setText(QStringLiteral(" big news "));
        d.findChild<QPushButton*>("btOK")->click();
    });
    EXPECT_EQ(prompter.runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.style(), QStringLiteral(" big news "));
    prompter.dialogs.push_back([](QDialog& d) { d.findChild<QPushButton*>("btCancel")->click(); });
    EXPECT_EQ(prompter.runModal(dialog), QDialog::Rejected);
}

class ColorTool : public ::testing::Test {
protected:
    ScriptedPrompter prompter;
    RecordingDesktop desktop;
    TfrColor dialog{prompter, desktop};
    const QString& clipboard = desktop.clipboard;
};

TEST_F(ColorTool, ChosenCodeGoesToFieldAndClipboard) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frColor"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Color"));
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), QStringLiteral("Color"));
    dialog.color()->setText(QStringLiteral("#F00"));
    prompter.colours.push_back(QColor(0x12, 0x34, 0x56));
    dialog.color()->button()->click();
    EXPECT_EQ(prompter.colourRequests, std::vector<QColor>{QColor(255, 0, 0)});
    EXPECT_EQ(dialog.color()->text(), QStringLiteral("#123456"));
    EXPECT_EQ(clipboard, QStringLiteral("#123456"));
}

TEST_F(ColorTool, CancelOrABadCodeLeavesFieldAndClipboard) {
    dialog.color()->setText(QStringLiteral("#00FF00"));
    prompter.colours.push_back(std::nullopt);
    dialog.color()->button()->click();
    dialog.color()->setText(QStringLiteral("#xyz"));
    dialog.color()->button()->click();
    EXPECT_EQ(prompter.colourRequests.size(), 1u);
    EXPECT_EQ(
        prompter.errors(),
        std::vector<QString>{
            "#xyz is not a colour: type # and six hexadecimal digits (#FF0000) or three (#F00)."});
    EXPECT_EQ(dialog.color()->text(), QStringLiteral("#xyz"));
    EXPECT_TRUE(clipboard.isEmpty());
}

TEST_F(ColorTool, OkAndCancelOnlyClose) {
    for (const char* button : {"sohoBitBtn1", "sohoBitBtn2"}) {
        prompter.dialogs.push_back(
            [button](QDialog& d) { d.findChild<QPushButton*>(QLatin1String(button))->click(); });
        prompter.runModal(dialog);
    }
    EXPECT_TRUE(prompter.colourRequests.empty());
    EXPECT_TRUE(clipboard.isEmpty());
}

TEST(ColorToolClipboard, TheDesktopPutsTheCodeOnTheSystemClipboard) {
    ScriptedPrompter prompter;
    QtDesktop desktop;
    TfrColor dialog(prompter, desktop);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    prompter.colours.push_back(QColor(255, 0, 0));
    dialog.color()->button()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#FF0000"));
}

}  // namespace
}  // namespace mirel::test
