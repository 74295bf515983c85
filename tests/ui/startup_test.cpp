// Start-up in a program folder and the close that writes everything back.
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <deque>

#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "platform/stores/profile.h"
#include "ui/uitext.h"

#include "uifixture.h"

namespace mirel::test {
namespace {

using StartUp = WindowTest;

TEST_F(StartUp, FirstStartInAnEmptyFolderShowsTheDefaultCatalogue) {
    Window& w = start();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(fileText("main.tex"), crlf(defaultCatalogueLines()));
    EXPECT_EQ(listItems(), std::vector<QString>{"Main"});
    EXPECT_EQ(w.selectedSection(), 0);
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(rows().cell(1, 1).toStdString(), kHomePageAddress);
    EXPECT_EQ(rows().cell(1, 2), "Home");
    EXPECT_EQ(w.gridHeader(0), "URL");
    EXPECT_EQ(w.gridHeader(1), "Description");
    EXPECT_EQ(w.page->currentWidget(), w.tbLink);
    EXPECT_EQ(w.pg1->currentWidget(), w.tbGrid);

    EXPECT_EQ(w.Lang->count(), 0);
    EXPECT_EQ(w.Lang->currentText(), "english.lng");
    EXPECT_EQ(w.tex->currentText(), "main.tex");
    EXPECT_EQ(w.tex->count(), 1);  // the catalogue file just created
    EXPECT_EQ(w.combocss->currentText(), "main.css");
    EXPECT_EQ(w.zag->text(), "");
    EXPECT_EQ(w.foot->text(), "");
    EXPECT_EQ(w.target->currentText(), "");
    EXPECT_EQ(w.col->value(), 2);
    EXPECT_EQ(w.pageFileField()->text().toStdString(), defaultPageFile());
    EXPECT_TRUE(w.ConfirmDel->isChecked());
    EXPECT_FALSE(w.PageSearch->isChecked());
    EXPECT_FALSE(w.PageIcons->isChecked());
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(w.headLines(), std::vector<std::string>{defaultHeadLine()});
    // 859 by 487, narrower where the screen is.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w.size().height(), 487);
    EXPECT_EQ(w.size().width() == 859, screen.width() > 900);
    EXPECT_TRUE(screen.contains(w.geometry()));
}

// The section selected at close is selected again at the next start, by its name;
// a name no longer in the catalogue leaves the first one selected.
TEST_F(StartUp, TheLastSelectedSectionIsSelectedAgain) {
    writeFile("main.tex", {"[A]", "a|1", "[ B ]", "b|2", "[C]"});
    Window& w = start();
    w.selectSection(1);
    w.LoadRazdel(-1);
    ASSERT_TRUE(w.close());
    form.reset();
    Window& again = start();
    EXPECT_EQ(again.selectedSection(), 1);
    EXPECT_EQ(rows().cell(1, 1), "b");

    ASSERT_TRUE(again.close());
    form.reset();
    writeFile("main.tex", {"[A]", "a|1", "[C]"});
    Window& third = start();
    EXPECT_EQ(third.selectedSection(), 0);
    EXPECT_EQ(rows().cell(1, 1), "a");
}

TEST_F(StartUp, CloseWritesCatalogueSettingsStyleSheetWidthsAndPlacement) {
    Window& w = start();
    w.zag->setText("My links");
    w.foot->setText("Made %DATE%");
    w.col->setValue(3);
    w.target->setEditText("_top");
    w.ConfirmDel->setChecked(false);
    w.PageSearch->setChecked(true);
    w.PageIcons->setChecked(true);
    w.Memo1->setPlainText("td {color:red}\nh2 {}");
    w.grid->setColumnWidth(0, 120);
    w.grid->setColumnWidth(1, 200);
    w.setLinks(0, {"a.htm|A"});
    ASSERT_TRUE(w.close());
    EXPECT_TRUE(prompter.errors().empty());

    EXPECT_EQ(fileText("main.tex"), crlf({"[Main]", "a.htm|A", ""}));
    EXPECT_EQ(fileText("main.css"), crlf({"td {color:red}", "h2 {}"}));
    const Profile ini(dir / "mirel.ini");
    const std::pair<const char*, std::string> keys[] = {
        {"Tex", "main.tex"}, {"Title", "My links"},
        {"Language", "?"},  // the default, and no such file: not stored
        {"Col", "3"},        {"File", defaultPageFile()},
        {"CSS", "main.css"}, {"Foot", "Made %DATE%"},
        {"Target", "_top"},  {"ConfirmDel", "0"},
        {"PageSearch", "1"}, {"Icons", "1"}};
    for (const auto& [key, value] : keys) EXPECT_EQ(ini.readString("Main", key, "?"), value) << key;
    EXPECT_FALSE(ini.hasKey("Main", "SavePath"));
    EXPECT_FALSE(ini.hasKey("Meta", "Count"));
    EXPECT_EQ(ini.readString("ColWidth", "Col1", ""), "120");
    EXPECT_EQ(ini.readString("ColWidth", "Col2", ""), "200");
    EXPECT_EQ(ini.readString("TForm1", "Width", ""), std::to_string(w.size().width()));

    // The next start finds it all again.
    form.reset();
    Window& again = start();
    EXPECT_EQ(again.zag->text(), "My links");
    EXPECT_EQ(again.col->value(), 3);
    EXPECT_FALSE(again.ConfirmDel->isChecked());
    EXPECT_TRUE(again.PageSearch->isChecked());
    EXPECT_EQ(again.Memo1->toPlainText(), "td {color:red}\nh2 {}");
    EXPECT_EQ(again.grid->columnWidth(0), 120);
    EXPECT_EQ(again.grid->columnWidth(1), 200);
    // The description column takes the free width.
    EXPECT_TRUE(waitFor(
        [&] { return again.grid->columnWidth(2) >= again.grid->viewport()->width() - 320; }));
    EXPECT_EQ(rows().cell(1, 1), "a.htm");
}

TEST_F(StartUp, CloseWithAReadOnlyCatalogueShowsTheErrorAndCanStayOpen) {
    Window& w = start();
    w.zag->setText("kept");
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0444), 0);
    prompter.choices = {2};  // Cancel
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // The error is said once, inside the question.
    EXPECT_TRUE(prompter.errors().empty());
    ASSERT_EQ(prompter.texts("choose").size(), 1u);
    const QString asked = prompter.texts("choose")[0];
    EXPECT_TRUE(asked.startsWith("The catalogue could not be saved: Cannot create file "))
        << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(". Save it elsewhere? [Save As…|Close without saving|Cancel]"))
        << asked.toStdString();
    EXPECT_FALSE(exists(dir / "mirel.ini"));
    EXPECT_FALSE(exists(dir / "main.css"));
    EXPECT_NE(w.settings(), nullptr);  // nothing released

    // A later close runs every step again.
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0644), 0);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Title", ""), "kept");
    EXPECT_TRUE(exists(dir / "main.css"));
}

// A catalogue file that cannot be written never keeps the user in the window.
struct UnsavedCloseCase {
    const char* what;
    std::deque<int> choices;
    std::deque<QString> files;  // relative to the test folder; empty: cancelled
    bool closes;
    const char* savedTo;  // where the catalogue went, or nullptr
};
void PrintTo(const UnsavedCloseCase& c, std::ostream* os) { *os << c.what; }

class UnsavedClose : public WindowTest, public ::testing::WithParamInterface<UnsavedCloseCase> {};

TEST_P(UnsavedClose, OffersToSaveElsewhere) {
    const UnsavedCloseCase& c = GetParam();
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = start();
    w.setLinks(0, {"typed|2"});
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0444), 0);
    prompter.choices = c.choices;
    for (const QString& f : c.files)
        prompter.files.push_back(f.isEmpty() ? f : pathToQ(dir / f.toStdString()));
    EXPECT_EQ(w.close(), c.closes);
    EXPECT_EQ(w.isVisible(), !c.closes);
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "a|1"}));  // never written over
    EXPECT_FALSE(exists(dir / "main.tex.bak"));
    if (c.savedTo) {
        EXPECT_EQ(fileText(c.savedTo), crlf({"[A]", "typed|2", ""}));
    }
    EXPECT_EQ(exists(dir / "mirel.ini"), c.closes);  // the other steps ran
    EXPECT_TRUE(prompter.choices.empty());
    EXPECT_TRUE(prompter.files.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedClose,
    ::testing::Values(UnsavedCloseCase{"cancel", {2}, {}, false, nullptr},
                      UnsavedCloseCase{"escape", {-1}, {}, false, nullptr},
                      UnsavedCloseCase{"close without saving", {1}, {}, true, nullptr},
                      UnsavedCloseCase{"save as", {0}, {"rescued.tex"}, true, "rescued.tex"},
                      UnsavedCloseCase{"save as, dialog cancelled", {0}, {""}, false, nullptr},
                      // A Save As that fails asks again.
                      UnsavedCloseCase{"save as into no folder, then elsewhere",
                                       {0, 0},
                                       {"none/x.tex", "y.tex"},
                                       true,
                                       "y.tex"},
                      // The user's own files are no place for it.
                      UnsavedCloseCase{"save as over the backup, then elsewhere",
                                       {0, 0},
                                       {"main.tex.bak", "y.tex"},
                                       true,
                                       "y.tex"}));

TEST_F(StartUp, SettingsThatCannotBeWrittenAskBeforeClosing) {
    Window& w = start();
    ASSERT_TRUE(w.close());
    w.show();
    ASSERT_EQ(::chmod((dir / "mirel.ini").c_str(), 0444), 0);
    prompter.confirms = {false, true};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.close());
    EXPECT_EQ(prompter.texts("confirm"),
              (std::vector<QString>(2, "The settings could not be saved. Close anyway?")));
    EXPECT_EQ(prompter.errors().size(), 2u);
}

TEST_F(StartUp, ACatalogueThatCouldNotBeReadIsNeverSavedButTheWindowStillCloses) {
    // Reading /proc/self/mem from its start fails even for root.
    ASSERT_EQ(::symlink("/proc/self/mem", (dir / "main.tex").c_str()), 0);
    Window& w = start();
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(prompter.errors()[0].startsWith("Cannot open file "));
    prompter.clear();

    prompter.confirms = {false};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompter.texts("confirm").size(), 1u);
    EXPECT_TRUE(prompter.errors().empty());

    prompter.confirms = {true};
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(exists(dir / "mirel.ini"));  // the rest of the close ran
    char target[64] = {};
    ASSERT_GT(::readlink((dir / "main.tex").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/proc/self/mem");
}

// What is typed in the view that has the focus at the close reaches the file.
struct CloseInViewCase {
    const char* view;
    std::vector<std::string> stored;
};
void PrintTo(const CloseInViewCase& c, std::ostream* os) { *os << c.view; }

class CloseInView : public WindowTest, public ::testing::WithParamInterface<CloseInViewCase> {};

TEST_P(CloseInView, KeepsWhatIsTypedInTheFocusedView) {
    writeFile("main.tex", {"[A]", "a|1"});
    Window& w = startActive();
    const bool inGrid = std::string(GetParam().view) == "grid";
    if (!inGrid) w.pg1->setCurrentWidget(w.tbText);
    QWidget* view = inGrid ? static_cast<QWidget*>(w.grid) : w.text;
    view->setFocus();
    ASSERT_TRUE(waitFor([&] { return view->hasFocus(); }));
    if (inGrid) {
        rows().setCell(1, 3, "typed");
        w.editCell(0, 1);
        ASSERT_TRUE(waitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->setText("editing");
    } else {
        w.text->setPlainText("a|1\nnew|line");
    }
    ASSERT_TRUE(w.close());
    EXPECT_TRUE(prompter.errors().empty());
    std::vector<std::string> file{"[A]"};
    file.insert(file.end(), GetParam().stored.begin(), GetParam().stored.end());
    file.push_back("");
    EXPECT_EQ(fileText("main.tex"), crlf(file));
}

INSTANTIATE_TEST_SUITE_P(Views, CloseInView,
                         ::testing::Values(CloseInViewCase{"grid", {"a|editing|typed"}},
                                           CloseInViewCase{"text", {"a|1", "new|line"}}));

TEST_F(StartUp, AWindowNeverShownWritesNothingWhenClosed) {
    writeFile("main.tex", {"[Mine]", "x|y"});
    form = createWindows(dir.path(), prompter, desktop, registry);
    form->close();
    EXPECT_EQ(fileText("main.tex"), crlf({"[Mine]", "x|y"}));
    EXPECT_FALSE(exists(dir / "mirel.ini"));
}

TEST_F(StartUp, LoadsTheStyleSheetTheSettingsName) {
    writeFile("mirel.ini", {"[Main]", "CSS=blue.css"});
    writeFile("blue.css", {"body {color:blue}"});
    writeFile("Other.CSS", {"x"});
    Window& w = start();
    EXPECT_EQ(w.Memo1->toPlainText(), "body {color:blue}");
    ASSERT_EQ(w.combocss->count(), 2);
    EXPECT_EQ(w.combocss->itemText(0), "blue.css");
    EXPECT_EQ(w.combocss->itemText(1), "Other.CSS");
    EXPECT_EQ(w.combocss->currentText(), "blue.css");
}

TEST_F(StartUp, AMissingStyleSheetLeavesTheEditorEmptyAndIsCreatedAtClose) {
    writeFile("mirel.ini", {"[Main]", "CSS=gone.css"});
    Window& w = start();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    ASSERT_TRUE(w.close());
    EXPECT_EQ(fileText("gone.css"), "");
}

TEST_F(StartUp, ShowingAgainAfterHidingReadsTheStoredState) {
    writeFile("mirel.ini", {"[Main]", "Title=Stored"});
    Window& w = start();
    w.zag->setText("unsaved");
    w.setLinks(0, {"unsaved|x"});
    w.hide();
    w.show();
    EXPECT_EQ(w.zag->text(), "Stored");
    EXPECT_EQ(links(0), std::vector<std::string>{std::string(kHomePageAddress) + "|Home"});
}

TEST_F(StartUp, ReadsTheCatalogueInTheConfiguredCodePage) {
    writeFile("mirel.ini", {"[Main]", "CodePage=UTF-8"});
    writeFile("main.tex", {"[Новости]", "a|Заголовок"});
    Window& w = start();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(listItems(), std::vector<QString>{"Новости"});
    EXPECT_EQ(rows().cell(1, 2), "Заголовок");
    EXPECT_EQ(w.headLines()[0], defaultHeadLine("UTF-8"));
}

TEST_F(StartUp, AnUnknownCodePageIsReportedAndWindows1251Used) {
    writeFile("mirel.ini", {"[Main]", "CodePage=no-such-page"});
    writeFile("main.tex", {"[\xcd\xee\xe2\xee\xf1\xf2\xe8]"});  // Новости in windows-1251
    start();
    EXPECT_EQ(prompter.errors().size(), 1u);
    EXPECT_EQ(listItems(), std::vector<QString>{"Новости"});
}

TEST_F(StartUp, AStoredPlacementIsUsedAndNeverBelowTheMinimumSize) {
    writeFile("mirel.ini", {"[TForm1]", "Left=10", "Top=40", "Width=300", "Height=400"});
    Window& w = start();
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_EQ(w.geometry().topLeft(), QPoint(10, 40));
}

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

TEST_F(StartUp, StoredFileNamesInTheCodePageMeetTheFileSystemAsUtf8) {
    // "синий.css" and "стр.htm" as the settings file holds them, in windows-1251.
    writeFile("mirel.ini", {"[Main]", "CSS=\xf1\xe8\xed\xe8\xe9.css",
                            "File=" + dir.path() + "\xf1\xf2\xf0.htm"});
    writeFile("синий.css", {"p {}"});
    Window& w = start();
    EXPECT_TRUE(prompter.errors().empty());
    EXPECT_EQ(w.combocss->currentText(), "синий.css");
    EXPECT_EQ(w.combocss->itemText(0), "синий.css");
    EXPECT_EQ(w.Memo1->toPlainText(), "p {}");
    w.click("btStart");
    EXPECT_TRUE(exists(dir / "стр.htm"));
    ASSERT_TRUE(w.close());
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "CSS", ""), "\xf1\xe8\xed\xe8\xe9.css");
}

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

TEST_F(StartUp, ACatalogueCutAtANulIsReportedOnceAndKeptAsTheBackup) {
    static const char bytes[] = "[A]\r\na|1\r\nb|2\0[Lost]\r\nc|3\r\n";
    const std::string original(bytes, sizeof bytes - 1);
    writeBytes(dir / "main.tex", original);
    Window& w = start();
    ASSERT_EQ(prompter.texts("message").size(), 1u);
    EXPECT_TRUE(prompter.texts("message")[0].contains("NUL"))
        << prompter.texts("message")[0].toStdString();
    EXPECT_EQ(entries(), std::vector<std::string>{"A"});
    w.click("sohoBitBtn3");  // save
    w.click("btRefresh");    // and read it again: no second notice
    ASSERT_TRUE(w.close());
    EXPECT_EQ(prompter.texts("message").size(), 1u);
    EXPECT_EQ(readBytes(dir / "main.tex.bak"), original);
    EXPECT_EQ(fileText("main.tex"), crlf({"[A]", "a|1", "b|2", ""}));
}

}  // namespace
}  // namespace mirel::test
