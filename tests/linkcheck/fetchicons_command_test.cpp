// `mirel -fetch-icons` as a process of its own, against servers the test runs on
// loopback addresses of their own: the line per host it prints, its exit status, the
// icons it keeps for the page, and -start writing them into the page.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <filesystem>

#include "page/pageicons.h"
#include "support/gitworld.h"
#include "support/hostileserver.h"
#include "support/mirelprocess.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::HostileServer;

using Outcome = test::ProcessOutcome;

class FetchIconsCommand : public ::testing::Test {
protected:
    test::TempDir dir;
    HostileServer withIcon{QStringLiteral("127.0.0.30")}, without{QStringLiteral("127.0.0.31")};

    void SetUp() override {
        ASSERT_TRUE(withIcon.listening() && without.listening()) << "no loopback address";
        QImage im(48, 48, QImage::Format_ARGB32);
        im.fill(Qt::darkCyan);
        QByteArray ico;
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        im.save(&buffer, "ICO");
        withIcon.route = [ico](const QByteArray& path) {
            return path == "/favicon.ico" ? HostileServer::reply(200, ico)
                                          : HostileServer::reply(200, "<title>A</title>");
        };
        without.route = [](const QByteArray&) { return HostileServer::reply(404, ""); };
        test::copyProgram(dir.path());
        test::writeBytes(dir / "mirel.ini", test::crlf({"[Main]", "File=" + dir / "links.htm",
                                                        "Icons=1", "[LinkCheck]", "Timeout=2000"}));
        test::writeBytes(dir / "main.tex",
                         test::crlf({"[Web]", at(withIcon, "/a") + "|A", at(withIcon, "/b") + "|B",
                                     "[Other]", at(without, "/") + "|C", "page.htm|Local"}));
    }

    static std::string at(const HostileServer& s, const char* path) {
        return s.url(QLatin1String(path)).toStdString();
    }
    static std::string host(const HostileServer& s) { return iconHost(at(s, "/")); }
    std::string icon(const HostileServer& s, int size) {
        return iconFile(iconFolder(dir.path()), iconStem(host(s)), size);
    }

    Outcome run(const QStringList& args) { return test::runProcess(dir / "mirel", args); }
};

TEST_F(FetchIconsCommand, EachHostOnceItsIconKeptAndTheOthersSaid) {
    const Outcome all = run({QStringLiteral("-fetch-icons")});
    EXPECT_EQ(all.status, 2) << all.err;
    EXPECT_EQ(all.out, host(withIcon) + "\tkept\t" + at(withIcon, "/favicon.ico") + "\n" +
                           host(without) + "\tnone\t" + at(without, "/favicon.ico") + ": 404\n");
    EXPECT_EQ(withIcon.requests, 2) << "the host's page and its icon, once for its two links";
    for (int size : {16, 32}) {
        const QImage kept(QString::fromStdString(icon(withIcon, size)), "PNG");
        EXPECT_EQ(kept.size(), QSize(size, size));
        EXPECT_EQ(kept.pixelColor(size / 2, size / 2), QColor(Qt::darkCyan));
    }
    EXPECT_FALSE(test::exists(icon(without, 16)));

    const Outcome web =
        run({QStringLiteral("-fetch-icons"), QStringLiteral("-section"), QStringLiteral("web")});
    EXPECT_EQ(web.status, 0) << web.err;
    EXPECT_EQ(web.out, host(withIcon) + "\tkept\t" + at(withIcon, "/favicon.ico") + "\n");

    // The page takes them: the icon for one host, the letter for the other.
    ASSERT_EQ(run({QStringLiteral("-start")}).status, 0);
    const std::string page = test::readBytes(dir / "links.htm");
    const std::string cls = "ico i-" + iconStem(host(withIcon));
    EXPECT_NE(page.find("<a class=\"" + cls + "\"  href=" + at(withIcon, "/a") + ">A</a>"),
              std::string::npos);
    EXPECT_NE(page.find("a.i-" + iconStem(host(withIcon)) + " {background-image: url(data:"),
              std::string::npos);
    EXPECT_NE(page.find("<a class=\"icb l-1\"  href=" + at(without, "/") + ">C</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<a  href=page.htm>Local</a>"), std::string::npos);
}

TEST_F(FetchIconsCommand, AnIconThatCannotBeKeptIsAnErrorAndNothingElseIsLost) {
    test::writeBytes(dir / "icons", "a file where the folder goes");
    const Outcome o = run({QStringLiteral("-fetch-icons")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("Cannot create", 0), 0u) << o.err;
    EXPECT_EQ(test::readBytes(dir / "icons"), "a file where the folder goes");
    const Outcome none = run(
        {QStringLiteral("-fetch-icons"), QStringLiteral("-section"), QStringLiteral("Nowhere")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "There is no section Nowhere\n");
}

// In a program folder under git, the icons a fetch kept are a version of their own, and
// a sync carries them to the other machine, whose page shows them.
TEST_F(FetchIconsCommand, InASyncedFolderTheIconsAreAVersionThatTheSyncCarries) {
    test::GitWorld world;
    const std::string remote = world.bareRemote();
    std::string out;
    ASSERT_EQ(run({QStringLiteral("-sync-init"), QString::fromStdString(remote)}).status, 0);
    const std::string b = world.programFolder("B");
    test::writeBytes(b + "mirel.ini", test::crlf({"[Main]", "File=" + b + "links.htm", "Icons=1"}));
    ASSERT_EQ(world.mirel(b, "-sync-init " + remote, &out), 0) << out;

    EXPECT_EQ(run({QStringLiteral("-fetch-icons")}).status, 2);
    world.git(dir.path(), "log -1 --format=%s", &out);
    EXPECT_EQ(out, "Icons of 1 host fetched\n");
    world.git(dir.path(), "status --porcelain", &out);
    EXPECT_EQ(out, "");
    ASSERT_EQ(run({QStringLiteral("-sync")}).status, 0);

    ASSERT_EQ(world.mirel(b, "-sync", &out), 0) << out;
    for (int size : {16, 32})
        EXPECT_EQ(test::readBytes(iconFile(iconFolder(b), iconStem(host(withIcon)), size)),
                  test::readBytes(icon(withIcon, size)));
    EXPECT_NE(test::readBytes(b + "links.htm")
                  .find("a.i-" + iconStem(host(withIcon)) + " {background-image: url(data:"),
              std::string::npos);
}

}  // namespace
}  // namespace mirel
