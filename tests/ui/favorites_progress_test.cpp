// The Favorites import and export show their progress in a modal dialog with a Cancel
// button; the window goes on painting, and Cancel leaves each shortcut old or new.
#include <QThread>
#include <QTimer>
#include <filesystem>

#include "exchange/favorites.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

QPushButton* cancelButton(QProgressDialog& d) { return d.findChild<QPushButton*>(); }

class FavoritesProgress : public WindowTest {
protected:
    void SetUp() override {
        // Two sections of ten links: "http://new/<s>/<k>|L<k>".
        Lines lines;
        for (int s = 0; s < 2; ++s) {
            lines.push_back("[S" + std::to_string(s) + "]");
            for (int k = 0; k < 10; ++k)
                lines.push_back("http://new/" + std::to_string(s) + "/" + std::to_string(k) + "|L" +
                                std::to_string(k));
        }
        writeFile("main.tex", lines);
        fs::create_directories(dir / "Fav/S0");
        writeBytes(dir / "Fav/S0/L9.url", shortcutBytes("http://old/"));
        setFavoritesFolder(registry, dir / "Fav");
    }
};

TEST_F(FavoritesProgress, ExportShowsAModalDialogAndTheWindowGoesOnPainting) {
    start();
    bool timerRan = false;
    int paints = 0;
    std::vector<std::size_t> steps;
    struct PaintCounter : QObject {
        int& n;
        explicit PaintCounter(int& c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } counter(paints);
    QWidget* button = window->find<QWidget>("Export");
    button->installEventFilter(&counter);
    prompter.duringProgress = [&](QProgressDialog& d, std::size_t done) {
        if (done == 1) {
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(d.maximum(), 20);
            EXPECT_TRUE(timerRan) << "events wait until the export ends";
            paints = 0;
            button->update();  // something to paint
        }
        // As slow as a busy disk, until the window has painted: it must not wait
        // for the end of the export to paint.
        if (done >= 1 && paints == 0) QThread::msleep(40);
        steps.push_back(done);
    };
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    window->click("Export");

    EXPECT_EQ(prompter.progressLabels,
              std::vector<QString>{"Exporting to the Favorites folder..."});
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_GT(paints, 0) << "the window did not paint during the export";
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 20u);
    EXPECT_EQ(readBytes(dir / "Fav/S0/L9.url"), shortcutBytes("http://new/0/9"));
    EXPECT_EQ(readBytes(dir / "Fav/S1/L0.url"), shortcutBytes("http://new/1/0"));
    // The dialog is gone with the export.
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    EXPECT_TRUE(form->findChildren<QProgressDialog*>().isEmpty());
}

TEST_F(FavoritesProgress, CancelDuringTheExportSaysHowFarItGotAndLeavesTheRestOld) {
    start();
    prompter.duringProgress = [](QProgressDialog& d, std::size_t done) {
        if (done == 7) cancelButton(d)->click();
    };
    window->click("Export");

    EXPECT_EQ(prompter.texts("message"),
              std::vector<QString>{"Export cancelled: 7 of 20 links written."});
    EXPECT_TRUE(prompter.errors().empty());
    Lines written = listNames(dir / "Fav/S0");
    EXPECT_EQ(written, (Lines{"L0.url", "L1.url", "L2.url", "L3.url", "L4.url", "L5.url", "L6.url",
                              "L9.url"}));
    EXPECT_EQ(readBytes(dir / "Fav/S0/L6.url"), shortcutBytes("http://new/0/6"));
    EXPECT_EQ(readBytes(dir / "Fav/S0/L9.url"), shortcutBytes("http://old/"));  // not reached: old
    EXPECT_FALSE(exists(dir / "Fav/S1"));
    EXPECT_EQ(hiddenNames(dir / "Fav/S0"), Lines{});

    // The next export runs to the end.
    prompter.clear();
    prompter.duringProgress = nullptr;
    window->click("Export");
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_EQ(readBytes(dir / "Fav/S0/L9.url"), shortcutBytes("http://new/0/9"));
    EXPECT_EQ(listNames(dir / "Fav/S1").size(), 10u);
}

TEST_F(FavoritesProgress, CancelDuringTheImportChangesNothing) {
    for (int k = 0; k < 6; ++k)
        writeBytes(dir / ("Fav/S0/More" + std::to_string(k) + ".url"),
                   shortcutBytes("http://more/"));
    start();
    const std::string before = fileText("main.tex");
    const Lines entriesBefore = entries();
    prompter.duringProgress = [](QProgressDialog& d, std::size_t done) {
        if (done == 3) cancelButton(d)->click();
    };
    window->click("Import");
    EXPECT_EQ(prompter.progressLabels, std::vector<QString>{"Importing the Favorites folder..."});
    EXPECT_EQ(prompter.texts("message"),
              std::vector<QString>{"Import cancelled: nothing was changed."});
    EXPECT_EQ(fileText("main.tex"), before);
    EXPECT_EQ(entries(), entriesBefore);

    prompter.clear();
    prompter.duringProgress = nullptr;
    window->click("Import");
    EXPECT_EQ(prompter.texts("message"), std::vector<QString>{"Done !"});
    EXPECT_NE(fileText("main.tex").find("[S0|ie]"), std::string::npos);
}

}  // namespace
}  // namespace mirel::test
