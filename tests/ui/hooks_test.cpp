// What the tray's requests and minimising do to the window.
#include <QDialog>
#include <QLineEdit>

#include "platform/stores/profile.h"
#include "ui/tray/windowhooks.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

using Hooks = WindowTest;

TEST_F(Hooks, WithoutATrayMinimisingNeverHidesTheWindow) {
    Window& w = start();
    form->showMinimized();
    QApplication::processEvents();
    form->hooks().ApplicationMinimize();
    EXPECT_TRUE(w.isVisible());
}

// Whether a tray is there is asked at each minimise: it may have gone, or come late.
TEST_F(Hooks, MinimisingAsksWhetherATrayIsThereAtThatMoment) {
    Window& w = start();
    bool present = false;
    form->hooks().setTrayPresent([&present] { return present; });
    form->showMinimized();
    QApplication::processEvents();
    form->hooks().ApplicationMinimize();
    EXPECT_TRUE(w.isVisible()) << "no tray: the window stays on the task bar";
    form->showNormal();
    present = true;
    form->showMinimized();
    ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
}

// Back from the tray the window is as it was left: nothing is read again.
TEST_F(Hooks, WithATrayMinimisingHidesAndTheTrayBringsItBackAsItWas) {
    Window& w = start();
    form->hooks().setTrayPresent([] { return true; });
    w.zag->setText("typed, not saved");
    form->showMinimized();
    ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
    form->hooks().btShowClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(w.zag->text(), "typed, not saved");
}

// A call from the browser waiting for a dialog brings it out from behind the browser.
TEST_F(Hooks, TheOpenDialogComesToTheFrontOfAMinimisedWindow) {
    Window& w = start();
    form->hooks().setTrayPresent([] { return true; });
    QDialog dialog(form.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    form->showMinimized();
    ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
    QWidget browser;
    browser.show();
    browser.activateWindow();
    ASSERT_TRUE(waitFor([&] { return browser.isActiveWindow(); }));

    form->hooks().bringModalToFront();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(waitFor([&] { return dialog.isActiveWindow(); }));
}

TEST_F(Hooks, TrayExitSetsTheExitFlagAndCloses) {
    Window& w = start();
    w.zag->setText("Saved at exit");
    EXPECT_FALSE(form->hooks().exitRequested());
    form->hooks().btCloseClick();
    EXPECT_TRUE(form->hooks().exitRequested());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Title", ""), "Saved at exit");
}

// Asked before the close steps: No leaves the window open and nothing written.
TEST_F(Hooks, TheCloseQuestionComesFirstAndNoKeepsTheWindow) {
    Window& w = start();
    std::vector<bool> answers = {false, true};
    int asked = 0;
    form->setCloseQuestion([&] { return answers.at(static_cast<std::size_t>(asked++)); });
    w.zag->setText("Changed");
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(exists(dir / "mirel.ini"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Profile(dir / "mirel.ini").readString("Main", "Title", ""), "Changed");
}

}  // namespace
}  // namespace mirel::test
