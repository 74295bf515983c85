// `mirel -check-links` as a process of its own, against a server the test runs on
// 127.0.0.1: the lines it prints and its exit status.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "support/hostileserver.h"
#include "support/httpserver.h"
#include "support/mirelprocess.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::HttpServer;

using Outcome = test::ProcessOutcome;

class CheckLinksCommand : public ::testing::Test {
protected:
    test::TempDir dir;
    HttpServer server;

    void SetUp() override {
        // A portable copy: the program folder is the executable's own.
        test::copyProgram(dir.path());
        test::writeBytes(dir / "mirel.ini", test::crlf({"[LinkCheck]", "Timeout=300"}));
        server.route = [](const QByteArray&, const QByteArray& path) -> HttpServer::Answer {
            if (path == "/gone") return {404};
            if (path == "/old") return {301, "/new"};
            return {200};
        };
    }

    std::string at(const char* path) const { return server.url(QLatin1String(path)).toStdString(); }

    Outcome run(const QStringList& args) { return test::runProcess(dir / "mirel", args); }
};

TEST_F(CheckLinksCommand, PrintsTheFailedAndMovedLinksAndSaysSoInItsStatus) {
    test::writeBytes(dir / "main.tex",
                     test::crlf({"[Good]", at("/fine") + "|Fine", "page.htm|Not checked", "[Bad]",
                                 at("/gone") + "|Gone", at("/old") + "|Old|moved away"}));
    const Outcome all = run({QStringLiteral("-check-links")});
    EXPECT_EQ(all.status, 2) << all.err;
    EXPECT_EQ(all.out, "Bad\t" + at("/gone") + "\t404\t\nBad\t" + at("/old") + "\t301\t" +
                           at("/new") + "\n");
    EXPECT_EQ(all.err, "") << "no progress when standard error is no terminal";

    const Outcome good =
        run({QStringLiteral("-check-links"), QStringLiteral("-section"), QStringLiteral("GOOD")});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out, "");

    const Outcome none = run(
        {QStringLiteral("-check-links"), QStringLiteral("-section"), QStringLiteral("Nowhere")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "There is no section Nowhere\n");
    EXPECT_EQ(server.count("HEAD", "/fine"), 2) << "only the commands that asked";
}

// A server that sends headers without end costs its own link only; a link led away
// from the web says so, and its new address is no link to take.
TEST_F(CheckLinksCommand, AHostileServerCostsItsOwnLinksOnly) {
    test::HostileServer headers(QStringLiteral("127.0.0.2")), moves(QStringLiteral("127.0.0.3"));
    ASSERT_TRUE(headers.listening() && moves.listening()) << "no loopback address of its own";
    headers.route = [](const QByteArray&) { return test::HostileServer::endlessHeaders(); };
    moves.route = [](const QByteArray& path) {
        return test::HostileServer::redirect(path == "/js" ? "javascript:alert(1)"
                                                           : "file:///etc/passwd");
    };
    const std::string flood = headers.url(QStringLiteral("/h")).toStdString();
    const std::string js = moves.url(QStringLiteral("/js")).toStdString();
    const std::string file = moves.url(QStringLiteral("/file")).toStdString();
    test::writeBytes(dir / "main.tex",
                     test::crlf({"[S]", flood + "|Flood", at("/gone") + "|Gone", js + "|Js",
                                 file + "|File", at("/fine") + "|Fine"}));
    const Outcome o = run({QStringLiteral("-check-links")});
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_EQ(o.out, "S\t" + flood + "\tthe server's headers are larger than 64 KB\t\nS\t" +
                         at("/gone") + "\t404\t\nS\t" + js +
                         "\tmoved to a non-web address (302)\tjavascript:alert(1)\nS\t" + file +
                         "\tmoved to a non-web address (302)\tfile:///etc/passwd\n");
}

}  // namespace
}  // namespace mirel
