// "Fetch icons" in the window, against servers the test runs on loopback addresses of
// their own: the progress in the status bar, what the status line says, the icons kept
// in the program folder, Start writing them into the page, and Cancel.
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "page/pageicons.h"
#include "support/gitworld.h"
#include "support/hostileserver.h"
#include "sync/syncjobs.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

bool waitLong(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class IconsWindow : public WindowTest {
protected:
    HostileServer withIcon{QStringLiteral("127.0.0.40")}, without{QStringLiteral("127.0.0.41")};
    void SetUp() override {
        ASSERT_TRUE(withIcon.listening() && without.listening()) << "no loopback address";
        QImage im(32, 32, QImage::Format_ARGB32);
        im.fill(Qt::magenta);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        im.save(&buffer, "PNG");
        withIcon.route = [png](const QByteArray& path) {
            if (path == "/") return HostileServer::reply(200, "<link rel=icon href=/i.png>");
            return path == "/i.png" ? HostileServer::reply(200, png)
                                    : HostileServer::reply(404, "");
        };
        without.route = [](const QByteArray&) { return HostileServer::reply(404, ""); };
    }
    std::string at(const HostileServer& s, const char* path) {
        return s.url(QLatin1String(path)).toStdString();
    }
};

TEST_F(IconsWindow, TheIconsFoundAreKeptAndStartPutsThemOnThePage) {
    writeFile("main.tex",
              {"[Links]", at(withIcon, "/a") + "|A", at(without, "/b") + "|B", "page.htm|Local"});
    Window& w = startActive();
    w.pageFileField()->setText(pathToQ(dir / "links.htm"));
    auto* bar = w.find<QProgressBar>("IconProgress");
    w.click("mnFetchIcons");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(w.find<QAction>("mnFetchIcons")->isEnabled());
    auto* said = w.find<QLabel>("StatusText");
    ASSERT_TRUE(waitLong([&] { return said->text().startsWith("Icons kept:"); }));
    EXPECT_EQ(said->text(),
              "Icons kept: 1; hosts without one: 1; not reached: 0. Start writes them into the "
              "page when its icons are on (Config page).");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(prompter.shown.empty());
    const std::string stem = iconStem(iconHost(at(withIcon, "/")));
    EXPECT_EQ(QImage(pathToQ(iconFile(iconFolder(dir.path()), stem, 32))).size(), QSize(32, 32));

    // Off, the page is as it was; on, it shows them.
    w.click("btStart");
    ASSERT_TRUE(waitFor([&] { return exists(dir / "links.htm"); }));
    EXPECT_EQ(fileText("links.htm").find("class=\"ico"), std::string::npos);
    w.PageIcons->setChecked(true);
    w.click("btStart");
    ASSERT_TRUE(
        waitFor([&] { return fileText("links.htm").find("class=\"ico") != std::string::npos; }));
    EXPECT_NE(
        fileText("links.htm").find("<a class=\"ico i-" + stem + "\"  href=" + at(withIcon, "/a")),
        std::string::npos);
}

TEST_F(IconsWindow, InAFolderUnderGitTheIconsFoundAreAVersion) {
    GitWorld world;
    writeFile("main.tex", {"[Links]", at(withIcon, "/a") + "|A", at(without, "/b") + "|B"});
    syncInitJob(dir.path(), std::nullopt);
    Window& w = startActive();
    w.click("mnFetchIcons");
    auto* said = w.find<QLabel>("StatusText");
    ASSERT_TRUE(waitLong([&] { return said->text().startsWith("Icons kept:"); }));
    std::string out;
    world.git(dir.path(), "log -1 --format=%s", &out);
    EXPECT_EQ(out, "Icons of 1 host fetched\n");
    world.git(dir.path(), "status --porcelain", &out);
    EXPECT_EQ(out, "");
}

TEST_F(IconsWindow, CancelKeepsWhatWasFoundAndSaysSo) {
    HostileServer silent(QStringLiteral("127.0.0.42"));
    ASSERT_TRUE(silent.listening());
    silent.route = [](const QByteArray&) { return HostileServer::drip(); };
    writeFile("main.tex", {"[Links]", at(silent, "/a") + "|A"});
    Window& w = startActive();
    w.click("mnFetchIcons");
    auto* cancel = w.find<QToolButton>("btIconCancel");
    EXPECT_TRUE(cancel->isVisible());
    w.click("btIconCancel");
    auto* said = w.find<QLabel>("StatusText");
    ASSERT_TRUE(waitLong([&] { return !said->text().isEmpty(); }));
    EXPECT_EQ(said->text(),
              "Fetching icons cancelled after 0 of 1 host; those found are kept. Icons kept: 0; "
              "hosts without one: 0; not reached: 0. Start writes them into the page when its "
              "icons are on (Config page).");
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(w.find<QAction>("mnFetchIcons")->isEnabled());
}

}  // namespace
}  // namespace mirel::test
