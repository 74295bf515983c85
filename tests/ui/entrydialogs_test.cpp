#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include "ui/dialogs/entrydialogs.h"
#include "ui/messages.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

struct NameCase {
    QString name;
    int messages;  // one per refused character
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << shownAs(c.name.toStdString()); }

class NameCheck : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCheck, RefusesEachBadCharacterOnce) {
    ScriptedPrompter prompter;
    TfrNewRazdel dlg(prompter);
    dlg.setName(GetParam().name);
    dlg.sohoBitBtn1Click();
    const auto messages = prompter.texts("message");
    EXPECT_EQ(int(messages.size()), GetParam().messages);
    for (const QString& m : messages) EXPECT_EQ(m, msg(Msg::BadSectionName));
    EXPECT_EQ(dlg.result(), GetParam().messages ? QDialog::Rejected : QDialog::Accepted);
    // The text stays for the next use, refused or not.
    EXPECT_EQ(dlg.name(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, NameCheck,
                         ::testing::Values(NameCase{"News", 0}, NameCase{"News|blue", 0},
                                           NameCase{" News ", 0}, NameCase{"", 0},
                                           NameCase{"Новости", 0}, NameCase{"a.b", 1},
                                           NameCase{"a/b:c", 2}, NameCase{"tab\there", 1},
                                           NameCase{"\"*./\\:<>?", 9}, NameCase{"x\x01y\x1f", 2}));

struct AddressCase {
    QString typed, stored;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << shownAs(c.typed.toStdString()); }

class AddressCompletion : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressCompletion, PutsHttpInFrontWhenNoSchemeSeparator) {
    TfrNewAddr dlg;
    dlg.setFields(GetParam().typed, " title ", "");
    dlg.sohoBitBtn1Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.address(), GetParam().stored);
    EXPECT_EQ(dlg.title(), " title ");
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressCompletion,
                         ::testing::Values(AddressCase{"ftp://host", "ftp://host"},
                                           AddressCase{"www", "http://www"},
                                           AddressCase{"mailto:someone", "http://mailto:someone"},
                                           AddressCase{"", "http://"},
                                           AddressCase{" x ", "http:// x "},
                                           AddressCase{"odd ://inside", "odd ://inside"}));

TEST(EntryDialogs, StartWithTheirDesignTexts) {
    ScriptedPrompter prompter;
    TfrNewRazdel section(prompter);
    TfrNewAddr link;
    TfrAddToRazd add;
    EXPECT_EQ(section.windowTitle(), "New Line");
    EXPECT_EQ(section.name(), "");
    EXPECT_EQ(link.windowTitle(), "Адрес");
    EXPECT_EQ(link.address(), "http://");
    EXPECT_EQ(add.windowTitle(), "Добавить в раздел");
    EXPECT_EQ(add.adr()->text(), "http://");
    EXPECT_EQ(add.findChild<QPushButton*>("sohoBitBtn2")->text(), "&Отмена");
}

TEST(EntryDialogs, OpenCentredOnTheScreenWhereverTheMainWindowIs) {
    ScriptedPrompter prompter;
    QWidget owner;
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    auto* section = new TfrNewRazdel(prompter, &owner);
    auto* link = new TfrNewAddr(&owner);
    auto* add = new TfrAddToRazd(&owner);
    const QPoint centre = owner.screen()->availableGeometry().center();
    for (QDialog* d : std::initializer_list<QDialog*>{section, link, add}) {
        d->show();
        QApplication::processEvents();
        const QPoint offset = d->frameGeometry().center() - centre;
        EXPECT_LE(offset.manhattanLength(), 2) << d->objectName().toStdString();
        d->hide();
    }
}

// The dialogs are reused: whatever had the focus when one was closed, it opens again
// with the focus in its first field and OK taking Enter, and has no minimise or
// maximise button.
TEST(EntryDialogs, EachOpeningStartsInTheFirstFieldWithOkAsDefault) {
    ScriptedPrompter prompter;
    TfrNewRazdel section(prompter);
    TfrNewAddr link;
    TfrAddToRazd add;
    add.razdel()->addItems({"A", "B"});
    struct Case {
        QDialog* dialog;
        QWidget* first;
    };
    for (const Case& c :
         {Case{&section, section.findChild<QLineEdit*>("edit")},
          Case{&link, link.findChild<QLineEdit*>("edit")}, Case{&add, add.razdel()}}) {
        QDialog& d = *c.dialog;
        SCOPED_TRACE(d.objectName().toStdString());
        ASSERT_NE(c.first, nullptr);
        auto* ok = d.findChild<QPushButton*>("sohoBitBtn1");
        auto* cancel = d.findChild<QPushButton*>("sohoBitBtn2");
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        for (int opening = 0; opening < 2; ++opening) {
            d.show();
            d.activateWindow();
            EXPECT_TRUE(waitFor([&] { return c.first->hasFocus(); })) << opening;
            EXPECT_TRUE(ok->isDefault()) << opening;
            EXPECT_FALSE(cancel->isDefault()) << opening;
            // The user tabs to Cancel and presses it.
            cancel->setFocus();
            ASSERT_TRUE(waitFor([&] { return cancel->hasFocus(); }));
            cancel->click();
            EXPECT_EQ(d.result(), QDialog::Rejected);
        }
    }
}

TEST(EntryDialogs, AddToSectionReturnsOkWithOrWithoutAChosenSection) {
    TfrAddToRazd dlg;
    dlg.razdel()->addItems({"A", "B", "C"});
    pressOk()(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedSection(), -1);

    dlg.razdel()->setCurrentRow(0);
    dlg.razdel()->setCurrentRow(2);
    pressOk()(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedSection(), 2);
}

}  // namespace
}  // namespace mirel::test
