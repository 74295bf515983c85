// The end of the session (a signal, the session manager) saves as Exit does, asks
// nothing, and keeps a catalogue that cannot be saved in a rescue file.
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/document.h"
#include "platform/stores/profile.h"
#include "ui/session/closing.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

struct EndCase {
    const char* what;
    std::function<void(Window&)> edit;
    std::vector<std::string> catalogue;  // main.tex afterwards
    const char* key;                     // a [Main] key of mirel.ini afterwards ...
    const char* value;                   // ... and its value
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class SessionEnd : public WindowTest, public ::testing::WithParamInterface<EndCase> {};

// Another application has the focus when the session ends, and had it while the
// window was edited (a script, a screen reader): the edits still count.
TEST_P(SessionEnd, SavesWhatIsTypedWithoutAQuestionWhileAnotherWindowIsActive) {
    writeFile("main.tex", {"[A]", "a|1", "", "[B]", "b|2", ""});
    writeFile("other.tex", {"[Other]", "o|3", ""});
    Window& w = startActive();
    QWidget elsewhere;
    elsewhere.show();
    auto goElsewhere = [&elsewhere] {
        elsewhere.activateWindow();
        ASSERT_TRUE(waitFor([&] { return elsewhere.isActiveWindow(); }));
    };
    goElsewhere();
    GetParam().edit(w);
    goElsewhere();

    EXPECT_EQ(w.form().closing().saveWithoutQuestions(), std::vector<std::string>{});
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(fileText("main.tex"), crlf(GetParam().catalogue));
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", GetParam().key, "-"), GetParam().value);
    EXPECT_TRUE(w.isVisible());  // the caller decides whether the program ends
}

INSTANTIATE_TEST_SUITE_P(Edits, SessionEnd,
                         ::testing::Values(EndCase{"cell_editor_open",
                                                   [](Window& w) {
                                                       w.grid->setFocus();
                                                       w.editCell(0, 1);
                                                       auto* editor =
                                                           w.grid->findChild<QLineEdit*>();
                                                       ASSERT_NE(editor, nullptr);
                                                       editor->setText("typed");
                                                   },
                                                   {"[A]", "a|typed", "", "[B]", "b|2", ""},
                                                   "Title",
                                                   ""},
                                           EndCase{"text_view",
                                                   [](Window& w) {
                                                       w.pg1->setCurrentWidget(w.tbText);
                                                       w.text->setFocus();
                                                       w.text->setPlainText("a|1\nnew|line");
                                                   },
                                                   {"[A]", "a|1", "new|line", "", "[B]", "b|2", ""},
                                                   "Title",
                                                   ""},
                                           EndCase{
                                               "config_field",
                                               [](Window& w) { w.zag->setText("Typed heading"); },
                                               {"[A]", "a|1", "", "[B]", "b|2", ""},
                                               "Title",
                                               "Typed heading"},
                                           EndCase{"catalogue_switch",
                                                   [](Window& w) {
                                                       w.tex->setEditText("other.tex");
                                                       w.leave(w.tex);
                                                   },
                                                   {"[A]", "a|1", "", "[B]", "b|2", ""},
                                                   "Tex",
                                                   "other.tex"}));

TEST_F(WindowTest, ACatalogueThatCannotBeSavedGoesToARescueFileThatTheNextStartNames) {
    writeFile("main.tex", {"[A]", "a|1", ""});
    const std::string original = fileText("main.tex");
    Window& w = start();
    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0444), 0);
    auto endWith = [&](const std::string& line) {
        rows().setCell(1, 1, QString::fromStdString(line));
        w.SaveRazdel();
        return w.form().closing().saveWithoutQuestions();
    };
    const std::string failed = "Cannot create file " + dir / "main.tex" + ": the file is read-only";

    // Nothing unsaved: nothing to rescue.
    EXPECT_EQ(w.form().closing().saveWithoutQuestions(), std::vector<std::string>{failed});
    EXPECT_FALSE(exists(dir / "main.tex.rescue"));

    EXPECT_EQ(endWith("first"), std::vector<std::string>{failed + "; the catalogue was kept as " +
                                                         dir / "main.tex.rescue"});
    EXPECT_EQ(fileText("main.tex.rescue"), crlf({"[A]", "first|1", ""}));
    // Asked again for the same catalogue, the same rescue file answers.
    EXPECT_EQ(w.form().closing().saveWithoutQuestions(),
              std::vector<std::string>{failed + "; the catalogue was kept as " +
                                       dir / "main.tex.rescue"});
    // A later rescue never writes over an earlier one.
    EXPECT_EQ(endWith("second"), std::vector<std::string>{failed + "; the catalogue was kept as " +
                                                          dir / "main.tex.rescue2"});
    EXPECT_EQ(fileText("main.tex.rescue"), crlf({"[A]", "first|1", ""}));
    EXPECT_EQ(fileText("main.tex.rescue2"), crlf({"[A]", "second|1", ""}));
    EXPECT_EQ(fileText("main.tex"), original);
    EXPECT_TRUE(prompter.shown.empty());
    // The settings are saved all the same.
    EXPECT_TRUE(exists(dir / "mirel.ini"));

    ASSERT_EQ(::chmod((dir / "main.tex").c_str(), 0644), 0);
    form.reset();
    start();
    ASSERT_EQ(prompter.texts("message").size(), 1u);
    EXPECT_EQ(prompter.texts("message")[0].toStdString(),
              "The catalogue could not be saved to " + dir / "main.tex" +
                  " when an earlier session ended. What it held then was kept as:\n" +
                  dir / "main.tex.rescue\n" + dir / "main.tex.rescue2" +
                  "\n\nTo go on with it, type its file name in the catalogue field of the "
                  "Config page, or, with the program closed, rename it to main.tex. Delete it "
                  "once it is no longer needed.");
    // Said once a run, not at every showing.
    window->hide();
    window->show();
    EXPECT_EQ(prompter.texts("message").size(), 1u);
}

TEST_F(WindowTest, ACatalogueThatCouldNotBeReadIsRescuedNotWrittenOver) {
    // Reading /proc/self/mem from its start fails even for root.
    ASSERT_EQ(::symlink("/proc/self/mem", (dir / "main.tex").c_str()), 0);
    Window& w = start();
    prompter.clear();
    ASSERT_TRUE(w.document().saveRefused());
    w.document().AddToMain("Typed", {"t|T"});
    const std::vector<std::string> problems = w.form().closing().saveWithoutQuestions();
    EXPECT_EQ(problems, std::vector<std::string>{
                            "The catalogue file " + dir / "main.tex" +
                            " could not be read, so it is not written over; the catalogue "
                            "was kept as " +
                            dir / "main.tex.rescue"});
    EXPECT_EQ(fileText("main.tex.rescue"), crlf({"[Typed]", "t|T", ""}));
    char target[64] = {};
    ASSERT_GT(::readlink((dir / "main.tex").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/proc/self/mem");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(WindowTest, AWindowNeverShownHasNothingToSaveAtTheSessionEnd) {
    writeFile("main.tex", {"[Mine]", "x|y"});
    form = createWindows(dir.path(), prompter, desktop, registry);
    EXPECT_EQ(form->closing().saveWithoutQuestions(), std::vector<std::string>{});
    EXPECT_EQ(fileText("main.tex"), crlf({"[Mine]", "x|y"}));
    EXPECT_FALSE(exists(dir / "mirel.ini"));
}

}  // namespace
}  // namespace mirel::test
