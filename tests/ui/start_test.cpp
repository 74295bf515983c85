// Start (the page) from the window, and a first session end to end.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <cctype>
#include <functional>

#include "catalogue/catalogue_file.h"
#include "platform/stores/profile.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

bool hasLine(const std::string& text, const std::string& line) {
    return text.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST_F(WindowTest, StartWritesThePageFromTheFieldsAsTheyStand) {
    writeFile("main.tex", {"[News|news]", "a.htm|Alpha|First site", "[Misc]", "c.htm|Gamma"});
    Window& w = start();
    w.zag->setText("My links");
    w.target->setEditText("_blank");
    w.col->setValue(1);
    w.Memo1->setPlainText("td.news {color:red}");
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    w.click("btStart");
    EXPECT_TRUE(prompter.errors().empty());
    const std::string page = fileText("links.htm");
    EXPECT_TRUE(hasLine(page, "td.news {color:red}"));
    EXPECT_TRUE(hasLine(page, "<h1 class=\"h1\">My links</h1>"));
    EXPECT_TRUE(hasLine(page,
                        "<td class=\"news\"><h2 class=\"newsh2\">News</h2><a target=_blank "
                        "href=a.htm title=\"First site\">Alpha</a><br></td>"))
        << page;
    EXPECT_TRUE(hasLine(page,
                        "<td class=\"td\"><h2 class=\"h2\">Misc</h2><a target=_blank "
                        "href=c.htm>Gamma</a><br></td>"));
}

// The check box decides at once, as every field of the Config page does; a settings
// file that never had the key gets none unless the box was ticked.
TEST_F(WindowTest, TheSearchFieldCheckBoxPutsTheFieldOnThePage) {
    writeFile("main.tex", {"[A]", "a.htm|Alpha"});
    Window& w = start();
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    const auto searched = [this] { return fileText("links.htm").find("<input type=\"search\""); };
    w.click("btStart");
    EXPECT_EQ(searched(), std::string::npos);
    w.PageSearch->setChecked(true);
    w.click("btStart");
    EXPECT_NE(searched(), std::string::npos);
    w.PageSearch->setChecked(false);
    w.click("btSave");
    EXPECT_FALSE(Profile(dir / "mirel.ini").hasKey("Main", "PageSearch"));
    w.PageSearch->setChecked(true);
    w.click("btSave");
    w.PageSearch->setChecked(false);
    w.click("btSave");
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "PageSearch", ""), "0");
    EXPECT_TRUE(prompter.errors().empty());
}

TEST_F(WindowTest, StartShowsTheStoredSectionAgainEvenWhenThePageFails) {
    writeFile("main.tex", {"[A]", "a|1", "[B]", "b|2"});
    Window& w = start();
    w.selectSection(1);
    w.LoadRazdel(-1);
    rows().setCell(1, 2, "not taken back");
    w.pageFileField()->setText(QString::fromStdString(dir / "missing/links.htm"));
    w.click("btStart");
    ASSERT_EQ(prompter.errors().size(), 1u);
    EXPECT_EQ(prompter.errors()[0].toStdString(),
              "Cannot create file " + dir / "missing/links.htm" + ": No such file or directory");
    EXPECT_EQ(rows().cell(1, 2), "2");
    EXPECT_EQ(w.selectedSection(), 1);

    // Without a selection the first section is shown and selected, so that what is
    // typed into it afterwards has a section to go to.
    w.selectSection(-1);
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    w.click("btStart");
    EXPECT_EQ(rows().cell(1, 1), "a");
    EXPECT_EQ(w.selectedSection(), 0);
}

TEST_F(WindowTest, FirstSessionLeavesCatalogueSettingsStyleSheetAndPage) {
    Window& w = start();
    w.pageFileField()->setText(QString::fromStdString(dir / "links.htm"));
    prompter.dialogs.push_back(
        pressOk([](QDialog& d) { static_cast<TfrNewRazdel&>(d).setName("News"); }));
    w.click("btNew1");
    prompter.dialogs.push_back(pressOk(
        [](QDialog& d) { static_cast<TfrNewAddr&>(d).setFields("example.org", "Example", ""); }));
    w.click("btNew2");
    w.click("btStart");
    ASSERT_TRUE(w.close());
    EXPECT_TRUE(prompter.errors().empty());

    const std::string home = std::string(kHomePageAddress) + "|Home";
    EXPECT_EQ(fileText("main.tex"),
              crlf({"[Main]", home, "", "[News|]", "|", "http://example.org|Example", ""}));
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "File", ""), dir / "links.htm");
    EXPECT_EQ(fileText("main.css"), "");
    const std::string page = fileText("links.htm");
    EXPECT_TRUE(hasLine(page,
                        "<td class=\"td\"><h2 class=\"h2\">News</h2><a  href=></a><br><a  "
                        "href=http://example.org>Example</a><br></td>"))
        << page;
}

}  // namespace
}  // namespace mirel::test

namespace mirel::test {
namespace {

TEST_F(WindowTest, TheStatusBarSaysWhichCatalogueIsInUseAndWhatStartDid) {
    writeFile("other.tex", {"[X]", "x|1"});
    Window& w = start();
    auto* catalogue = w.find<QLabel>("StatusCatalogue");
    EXPECT_EQ(catalogue->text().toStdString(), dir / "main.tex");
    w.tex->setEditText("other.tex");
    w.leave(w.tex);
    EXPECT_EQ(catalogue->text().toStdString(), dir / "other.tex");

    auto* said = w.find<QLabel>("StatusText");
    w.pageFileField()->setText(pathToQ(dir / "links.htm"));
    w.click("btStart");
    EXPECT_EQ(said->text().toStdString(), "Page written: " + dir / "links.htm");
    // The mouse passing over a menu item or button does not wipe the report.
    QStatusTipEvent tip(QStringLiteral("hovered"));
    QApplication::sendEvent(form.get(), &tip);
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(form.get(), &none);
    EXPECT_EQ(said->text().toStdString(), "Page written: " + dir / "links.htm");

    w.pageFileField()->setText(pathToQ(dir / "no-folder/links.htm"));
    w.click("btStart");
    EXPECT_EQ(prompter.errors().size(), 1u);
    EXPECT_TRUE(said->text().startsWith("Page not written: Cannot create file "))
        << said->text().toStdString();
}

// Each command on sections and links says what it did, naming what it did it to.
struct SaidCase {
    const char* what;
    std::function<void(Window&, ScriptedPrompter&)> act;
    QString said;
};
void PrintTo(const SaidCase& c, std::ostream* os) { *os << c.what; }

class Said : public WindowTest, public ::testing::WithParamInterface<SaidCase> {};

TEST_P(Said, TheStatusBarSaysWhatTheCommandDid) {
    writeFile("main.tex", {"[A]", "a|1", "b|2", "[B]"});
    Window& w = start();
    w.setCurrentCell(0, 0);
    GetParam().act(w, prompter);
    EXPECT_EQ(w.find<QLabel>("StatusText")->text(), GetParam().said);
}

DialogAction nameTyped(const char* name) {
    return pressOk([name](QDialog& d) { d.findChild<QLineEdit*>("edit")->setText(name); });
}

INSTANTIATE_TEST_SUITE_P(Commands, Said,
                         ::testing::Values(SaidCase{"new section",
                                                    [](Window& w, ScriptedPrompter& p) {
                                                        p.dialogs.push_back(nameTyped("N"));
                                                        w.click("btNew1");
                                                    },
                                                    "Section «N» added"},
                                           SaidCase{"delete section",
                                                    [](Window& w, ScriptedPrompter& p) {
                                                        p.confirms.push_back(true);
                                                        w.click("btDel1");
                                                    },
                                                    "Section «A» deleted"},
                                           SaidCase{"delete section, No",
                                                    [](Window& w, ScriptedPrompter& p) {
                                                        p.confirms.push_back(false);
                                                        w.click("btDel1");
                                                    },
                                                    ""},
                                           SaidCase{"rename section",
                                                    [](Window& w, ScriptedPrompter& p) {
                                                        p.inputs.push_back(QStringLiteral("Z"));
                                                        w.click("btRename");
                                                    },
                                                    "Section «A» renamed to «Z»"},
                                           SaidCase{"delete link",
                                                    [](Window& w, ScriptedPrompter& p) {
                                                        p.confirms.push_back(true);
                                                        w.click("btDel2");
                                                    },
                                                    "Link a deleted"}),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace mirel::test
