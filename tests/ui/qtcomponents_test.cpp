// The translator on a small Qt window: names found under the window, captions and
// hints of widgets and actions, other names as Qt properties of their kind only.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "lang/language.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "support/testutil.h"
#include "ui/language/qtcomponents.h"

namespace mirel::test {

// A control with a list-of-strings property.
class Lines : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList lines MEMBER lines_)
public:
    using QWidget::QWidget;
    QStringList lines_{QStringLiteral("old")};
};

namespace {

class TestWindow : public QWidget {
public:
    QLabel* label = new QLabel(QStringLiteral("IE Explorer"), this);
    QPushButton* button = new QPushButton(QStringLiteral("Import"), this);
    QToolButton* tool = new QToolButton(this);
    QCheckBox* check = new QCheckBox(QStringLiteral("Confirm to del"), this);
    QLineEdit* field = new QLineEdit(QStringLiteral("typed"), this);
    QSpinBox* spin = new QSpinBox(this);
    QTabWidget* tabs = new QTabWidget(this);
    QWidget* pageA = new QWidget;
    QMenuBar* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(QStringLiteral("&File"));
    QAction* action = menu->addAction(QStringLiteral("&Start"));
    QMenu* popup = new QMenu(this);
    QAction* popupItem = popup->addAction(QStringLiteral("Export"));
    Lines* lines = new Lines(this);
    QDialog* dialog = new QDialog(this);
    QLabel* dialogLabel = new QLabel(QStringLiteral("Color"), dialog);

    TestWindow() {
        setObjectName(QStringLiteral("Form1"));
        setWindowTitle(QStringLiteral("MIREL"));
        label->setObjectName(QStringLiteral("Label1"));
        button->setObjectName(QStringLiteral("Import"));
        tool->setObjectName(QStringLiteral("btNew1"));
        tool->setToolTip(QStringLiteral("New item"));
        check->setObjectName(QStringLiteral("ConfirmDel"));
        field->setObjectName(QStringLiteral("zag"));
        spin->setObjectName(QStringLiteral("col"));
        spin->setRange(1, 20);
        spin->setValue(2);
        tabs->setObjectName(QStringLiteral("page"));
        pageA->setObjectName(QStringLiteral("TabSheet1"));
        tabs->addTab(pageA, QStringLiteral("Config"));
        bar->setObjectName(QStringLiteral("MainMenu1"));
        menu->setObjectName(QStringLiteral("mnFile"));
        action->setObjectName(QStringLiteral("mnStart"));
        action->setShortcut(QKeySequence(Qt::Key_F2));
        popup->setObjectName(QStringLiteral("RxPopupMenu2"));
        popupItem->setObjectName(QStringLiteral("btExport"));
        popupItem->setToolTip(QStringLiteral("Export"));
        lines->setObjectName(QStringLiteral("lines"));
        dialog->setObjectName(QStringLiteral("frColor"));
        dialogLabel->setObjectName(QStringLiteral("Label1"));
        auto* lay = new QVBoxLayout(this);
        for (QWidget* w :
             std::initializer_list<QWidget*>{label, button, tool, check, field, spin, tabs, lines})
            lay->addWidget(w);
    }
};

class QtTranslation : public ::testing::Test {
protected:
    TempDir dir;
    TestWindow w;
    QtComponents components{&w};
    TLanguage lang{&components};

    // One pass over `lines` (UTF-8 here, windows-1251 in the file) for `paths`.
    void pass(const std::vector<std::string>& paths, const std::vector<std::string>& lines) {
        const CodePage cp("windows-1251");
        std::vector<std::string> bytes;
        for (const std::string& l : lines)
            bytes.push_back(cp.fromUtf16(QString::fromStdString(l).toStdU16String()));
        writeBytes(dir / "t.lng", crlf(bytes));
        lang.setLanguageFile(dir / "t.lng");
        lang.setProperties(paths);
        lang.Translate();
    }
};

TEST_F(QtTranslation, CaptionsAndHintsReachTheirWidgetsAndActions) {
    pass({"frColor.Label1.Caption", "Form1.Import.Caption", "Form1.btNew1.Hint",
          "Form1.ConfirmDel.Caption", "Form1.TabSheet1.Caption", "Form1.MainMenu1.mnFile.Caption",
          "Form1.MainMenu1.mnStart.Caption", "Form1.RxPopupMenu2.btExport.Caption",
          "Form1.btExport.Hint"},
         {"[Translations]", "frColor.Label1.Caption=Избранное", "Form1.Import.Caption=&Импорт",
          "Form1.btNew1.Hint=Новый", "form1.confirmdel.caption=Подтверждать удаление",
          "Form1.TabSheet1.Caption=&Настройки", "Form1.MainMenu1.mnFile.Caption=&Файл",
          "Form1.MainMenu1.mnStart.Caption=&Старт~F2",
          "Form1.RxPopupMenu2.btExport.Caption=Экспорт", "Form1.btExport.Hint=В файл"});
    EXPECT_EQ(w.label->text(), QStringLiteral("Избранное"));
    EXPECT_EQ(w.dialogLabel->text(), QStringLiteral("Color"))
        << "the dialog's label is not the window's";
    EXPECT_EQ(w.button->text(), QStringLiteral("&Импорт"));
    EXPECT_EQ(w.tool->toolTip(), QStringLiteral("Новый"));
    EXPECT_EQ(w.check->text(), QStringLiteral("Подтверждать удаление"));
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("&Настройки"));
    EXPECT_EQ(w.menu->title(), QStringLiteral("&Файл"));
    EXPECT_EQ(w.menu->menuAction()->text(), QStringLiteral("&Файл"));
    EXPECT_EQ(w.action->text(), QStringLiteral("&Старт\tF2"));
    EXPECT_EQ(w.action->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(w.popupItem->text(), QStringLiteral("Экспорт"));
    EXPECT_EQ(w.popupItem->toolTip(), QStringLiteral("В файл"));
}

TEST_F(QtTranslation, OtherNamesAreQtPropertiesOfTheirKind) {
    lang.setSeparator(";");
    pass({"Form1.zag.Text", "Form1.col.value", "Form1.lines.Lines", "Form1.Caption"},
         {"[Translations]", "Form1.zag.Text=Заголовок", "Form1.col.value=7",
          "Form1.lines.Lines=один; два;;три;", "Form1.Caption=Окно"});
    EXPECT_EQ(w.field->text(), QStringLiteral("Заголовок"));
    EXPECT_EQ(w.spin->value(), 7);
    EXPECT_EQ(w.lines->lines_, (QStringList{"один", "два", "", "три"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("MIREL")) << "the window does not own itself";
}

TEST_F(QtTranslation, PropertiesOfOtherKindsAreNeverTouched) {
    const QRect geometry = w.spin->geometry();
    pass({"Form1.col.Enabled", "Form1.col.Geometry", "Form1.zag.SelectedText", "Form1.zag.Caption",
          "Form1.col.Missing", "Form1.Nowhere.Caption", "Form1.lines.Hint"},
         {"[Translations]", "Form1.col.Enabled=false", "Form1.col.Geometry=1,2,3,4",
          "Form1.zag.SelectedText=x", "Form1.zag.Caption=x", "Form1.col.Missing=x",
          "Form1.Nowhere.Caption=x", "Form1.lines.Hint=tip"});
    EXPECT_TRUE(w.spin->isEnabled());
    EXPECT_EQ(w.spin->geometry(), geometry);
    EXPECT_EQ(w.field->text(), QStringLiteral("typed"));
    EXPECT_EQ(w.lines->toolTip(), QStringLiteral("tip"));
}

TEST_F(QtTranslation, AnInvalidIntegerEndsThePassWithItsError) {
    try {
        pass({"Form1.Import.Caption", "Form1.col.Value", "Form1.ConfirmDel.Caption"},
             {"[Translations]", "Form1.Import.Caption=A", "Form1.col.Value=seven",
              "Form1.ConfirmDel.Caption=C"});
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'seven' is not a valid integer value");
    }
    EXPECT_EQ(w.button->text(), QStringLiteral("A"));
    EXPECT_EQ(w.spin->value(), 2);
    EXPECT_EQ(w.check->text(), QStringLiteral("Confirm to del"));
}

TEST_F(QtTranslation, OldTextsAsTheHandlerSeesThem) {
    std::vector<QString> old;
    lang.OnTranslate = [&](TLanguage&, ComponentRef, const std::string&, const std::string& o,
                           std::string&) { old.push_back(QString::fromStdString(o)); };
    pass({"Form1.Import.Caption", "Form1.btNew1.Hint", "Form1.col.Value"},
         {"[Translations]", "Form1.Import.Caption=x", "Form1.btNew1.Hint=y", "Form1.col.Value=3"});
    EXPECT_EQ(old, (std::vector<QString>{"Import", "New item", ""}));
}

}  // namespace
}  // namespace mirel::test

#include "qtcomponents_test.moc"
