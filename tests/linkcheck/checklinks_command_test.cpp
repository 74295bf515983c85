// `mirel -check-links` as a process of its own, against a server the test runs on
// 127.0.0.1: the lines it prints and its exit status.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <filesystem>

#include "support/httpserver.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::HttpServer;

struct Outcome {
    int status = -1;
    std::string out, err;
};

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

    Outcome run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.remove(QLatin1String(v));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(dir / "mirel"), args);
        // The server answers from this event loop while the command runs.
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (p.state() != QProcess::NotRunning) p.kill();
        p.waitForFinished();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }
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

}  // namespace
}  // namespace mirel
