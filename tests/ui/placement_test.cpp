// The window always on the screen: a stored placement from a larger screen, another
// screen or another scale is pulled back and shrunk to fit the screens present. Run
// on the offscreen platform's screen, and again on a wide one at twice the scale.
#include <QGuiApplication>
#include <QScreen>

#include "platform/stores/profile.h"
#include "ui/settings/screenfit.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

struct FitCase {
    const char* name;
    QRect wanted;
    QRect want;
};

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

// Two screens side by side, the first one smaller; a minimum of 640x480.
const QList<QRect> kScreens = {QRect(0, 0, 1024, 700), QRect(1024, 0, 1600, 1000)};

TEST_P(ScreenFit, TheRectangleComesBackWholeOnTheScreenItOverlapsMost) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fitOnScreens(c.wanted, kScreens, QSize(640, 480)), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenFit,
    ::testing::Values(
        FitCase{"FitsAlready", QRect(50, 60, 800, 500), QRect(50, 60, 800, 500)},
        FitCase{"PulledBackFromTheRight", QRect(600, 100, 800, 500), QRect(224, 100, 800, 500)},
        FitCase{"PulledBackFromAbove", QRect(10, -300, 800, 500), QRect(10, 0, 800, 500)},
        FitCase{"ShrunkToTheScreen", QRect(-50, 72, 1600, 1200), QRect(0, 0, 1024, 700)},
        FitCase{"OnTheSecondScreen", QRect(1500, 900, 800, 600), QRect(1500, 400, 800, 600)},
        FitCase{"OffEveryScreenToTheFirst", QRect(5000, 5000, 800, 600), QRect(224, 100, 800, 600)},
        FitCase{"NeverBelowTheMinimum", QRect(20, 30, 300, 200), QRect(20, 30, 640, 480)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenFitFrame, TheFrameStaysOnTheScreenToo) {
    // A title bar of 24 and sides of 4: the rectangle inside the frame moves down.
    const QRect got = fitOnScreens(QRect(0, 0, 1024, 700), {QRect(0, 0, 1024, 700)},
                                   QSize(640, 480), QMargins(4, 24, 4, 4));
    EXPECT_EQ(got, QRect(4, 24, 1016, 672));
}

class Placement : public WindowTest {
protected:
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    void store(const QRect& r) {
        writeFile("mirel.ini",
                  {"[TForm1]", "Left=" + std::to_string(r.x()), "Top=" + std::to_string(r.y()),
                   "Width=" + std::to_string(r.width()), "Height=" + std::to_string(r.height())});
    }
    // What the window system would let the user reach: the window with its frame.
    void expectWhollyOnScreen(const std::string& what) {
        ASSERT_TRUE(waitFor([this] { return screen().contains(form->frameGeometry()); }))
            << what << ": " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
            << form->frameGeometry().width() << "x" << form->frameGeometry().height();
        EXPECT_GE(form->width(), form->minimumWidth()) << what;
        EXPECT_GE(form->height(), form->minimumHeight()) << what;
    }
};

TEST_F(Placement, AStoredPlacementIsFittedToTheScreenAndKeptWhenItFits) {
    const QRect s = screen();
    // Stored on a screen twice as large (or at half the scale), near its far corner; on
    // another screen to the left; and one that fits.
    for (const QRect& stored :
         {QRect(s.width() - 57, s.height() - 28, s.width() * 2, s.height() * 2),
          QRect(-3000, 40, 700, 500)}) {
        store(stored);
        start();
        expectWhollyOnScreen(std::to_string(stored.x()) + "," + std::to_string(stored.y()));
        // Exit and the status bar are there to be used.
        for (const char* name : {"btClose", "StatusBar1", "grid"}) {
            QWidget* control = window->find<QWidget>(name);
            const QRect on(control->mapTo(form.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(form->rect().contains(on)) << name;
        }
        EXPECT_TRUE(window->close());
        // What is stored at the close is what was shown.
        const Profile ini(dir / "mirel.ini");
        EXPECT_EQ(ini.readString("TForm1", "Width", ""), std::to_string(form->width()));
        form.reset();
    }
    // At twice the scale the screen leaves no room for a smaller window to move in.
    if (s.height() < 600) return;
    const QRect fits(s.x() + 30, s.y() + 40, 640, 480);
    store(fits);
    start();
    EXPECT_EQ(form->geometry(), fits);
}

}  // namespace
}  // namespace mirel::test
