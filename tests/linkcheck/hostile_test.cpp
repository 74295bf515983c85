// Servers that misbehave beside healthy ones, all on loopback addresses of their own
// (each a host of its own to the check): headers without end, a byte at a time, a
// body without end, redirects to where a link would run code or read the disk. The
// healthy hosts' links get their true status; each hostile host's trouble stays its
// own; a link never asked for is told as not checked, with the reason. And the one
// request everything is built on, with its bounds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "linkcheck/boundedrequest.h"
#include "linkcheck/linkaddress.h"
#include "linkcheck/linkchecker.h"
#include "support/hostileserver.h"
#include "support/httpserver.h"

namespace mirel {
namespace {

using Kind = LinkStatus::Kind;
using Problem = LinkStatus::Problem;
using test::HostileServer;
using test::HttpServer;

using test::runUntil;

TEST(HostileServers, TroubleOnOneHostLeavesTheOthersTheirTrueStatus) {
    HttpServer healthy;
    healthy.route = [](const QByteArray&, const QByteArray& path) -> HttpServer::Answer {
        return {path == "/gone" ? 404 : 200};
    };
    HostileServer headers(QStringLiteral("127.0.0.2")), drip(QStringLiteral("127.0.0.3")),
        huge(QStringLiteral("127.0.0.4")), moves(QStringLiteral("127.0.0.5"));
    for (const HostileServer* s : {&headers, &drip, &huge, &moves})
        ASSERT_TRUE(s->listening()) << "no loopback address of its own";
    headers.route = [](const QByteArray&) { return HostileServer::endlessHeaders(); };
    drip.route = [](const QByteArray&) { return HostileServer::drip(); };
    huge.route = [](const QByteArray&) { return HostileServer::hugeBody(404); };
    const QByteArray web = healthy.url(QStringLiteral("/ok")).toUtf8();
    moves.route = [web](const QByteArray& path) {
        if (path == "/js") return HostileServer::redirect("javascript:alert(1)");
        if (path == "/file") return HostileServer::redirect("file:///etc/passwd");
        if (path == "/data")
            return HostileServer::redirect("data:text/html,<script>alert(1)</script>");
        return HostileServer::redirect(web);
    };

    const struct {
        QString address;
        Kind kind;
        Problem problem;
        int status;
        QString said;  // statusText, or the new address of a moved link
    } cases[] = {
        // First in the list: the slow ones would hold up everything behind them.
        {drip.url("/1"), Kind::Failed, Problem::TimedOut, 0, "time-out"},
        {drip.url("/2"), Kind::Failed, Problem::TimedOut, 0, "time-out"},
        {drip.url("/3"), Kind::NotChecked, Problem::NotAsked, 0,
         "not asked: 127.0.0.3 did not answer an earlier link (time-out)"},
        {drip.url("/4"), Kind::NotChecked, Problem::NotAsked, 0,
         "not asked: 127.0.0.3 did not answer an earlier link (time-out)"},
        {headers.url("/1"), Kind::Failed, Problem::Network, 0,
         "the server's headers are larger than 64 KB"},
        {headers.url("/2"), Kind::Failed, Problem::Network, 0,
         "the server's headers are larger than 64 KB"},
        {headers.url("/3"), Kind::NotChecked, Problem::NotAsked, 0,
         "not asked: 127.0.0.2 did not answer an earlier link (the server's headers are larger "
         "than 64 KB)"},
        {headers.url("/4"), Kind::NotChecked, Problem::NotAsked, 0,
         "not asked: 127.0.0.2 did not answer an earlier link (the server's headers are larger "
         "than 64 KB)"},
        {huge.url("/"), Kind::Failed, Problem::Status, 404, "404"},
        {moves.url("/js"), Kind::MovedAway, Problem::None, 302, "javascript:alert(1)"},
        {moves.url("/file"), Kind::MovedAway, Problem::None, 302, "file:///etc/passwd"},
        {moves.url("/data"), Kind::MovedAway, Problem::None, 302,
         "data:text/html,%3Cscript%3Ealert(1)%3C/script%3E"},
        {moves.url("/web"), Kind::Moved, Problem::None, 302, QString::fromUtf8(web)},
        {healthy.url("/ok"), Kind::Fine, Problem::None, 200, ""},
        {healthy.url("/gone"), Kind::Failed, Problem::Status, 404, "404"},
        {healthy.url("/ok2"), Kind::Fine, Problem::None, 200, ""},
    };
    std::vector<QUrl> urls;
    for (const auto& c : cases) urls.emplace_back(c.address);
    LinkCheckOptions options;
    options.systemProxy = false;
    options.timeoutMs = 1500;  // only the dripping host waits for it
    LinkChecker checker(options);
    bool ended = false;
    QObject::connect(&checker, &LinkChecker::finished, [&](bool) { ended = true; });
    checker.start(urls);
    ASSERT_TRUE(runUntil([&] { return ended; }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const LinkStatus& r = checker.results()[i];
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.problem, c.problem);
        if (c.status) {
            EXPECT_EQ(r.status, c.status);
        }
        const bool moved = r.kind == Kind::Moved || r.kind == Kind::MovedAway;
        EXPECT_EQ(moved ? r.newAddress : statusText(r), c.said);
        // Only a move to the web is offered for the link's place.
        EXPECT_EQ(replaceable(r), r.kind == Kind::Moved);
    }
    EXPECT_EQ(drip.requests, 2) << "the links after the host's trouble were not asked for";
    EXPECT_EQ(headers.requests, 2);
}

// The request the check and the icon fetch are built on: what it reads of an answer,
// and where it stops.
TEST(BoundedRequest, ReadsWhatItMayAndStopsAtItsBounds) {
    HostileServer server(QStringLiteral("127.0.0.1"));
    const QByteArray big(3000, 'z');
    server.route = [&big](const QByteArray& path) -> HostileServer::Answer {
        if (path == "/length")
            return {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", {}, 0};
        if (path == "/chunked")
            return {
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n"
                "6\r\n world\r\n0\r\nTrailer: t\r\n\r\n",
                {},
                0};
        if (path == "/close") return {"HTTP/1.0 200 OK\r\n\r\nto the end", {}, 0};
        if (path == "/continue")
            return {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Made\r\nContent-Length: 2\r\n\r\nok",
                    {},
                    0};
        if (path == "/large")
            return {"HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + big, {}, 0};
        if (path == "/largechunks")
            return {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nBB8\r\n" + big +
                        "\r\n0\r\n\r\n",
                    {},
                    0};
        if (path == "/endless") return HostileServer::hugeBody(200);
        if (path == "/headers") return HostileServer::endlessHeaders();
        if (path == "/drip") return HostileServer::drip();
        return {"SSH-2.0-OpenSSH\r\n\r\n", {}, 0};
    };
    using Outcome = HttpAnswer::Outcome;
    const struct {
        const char* path;
        QByteArray method;
        Outcome outcome;
        int status;
        QByteArray body;
        QString error;
    } cases[] = {
        {"/length", "GET", Outcome::Answered, 200, "hello", ""},
        {"/chunked", "GET", Outcome::Answered, 200, "hello world", ""},
        {"/close", "GET", Outcome::Answered, 200, "to the end", ""},
        {"/continue", "GET", Outcome::Answered, 201, "ok", ""},
        {"/length", "HEAD", Outcome::Answered, 200, "", ""},
        {"/large", "GET", Outcome::TooLarge, 200, "", "the answer is larger than 2 KB"},
        {"/largechunks", "GET", Outcome::TooLarge, 200, "", "the answer is larger than 2 KB"},
        {"/endless", "GET", Outcome::TooLarge, 200, "", "the answer is larger than 2 KB"},
        {"/headers", "GET", Outcome::TooLarge, 0, "", "the server's headers are larger than 1 KB"},
        {"/drip", "GET", Outcome::TimedOut, 0, "", ""},
        {"/ssh", "GET", Outcome::Failed, 0, "", "the server's answer is no HTTP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        RequestBounds bounds;
        bounds.totalMs = 1000;
        bounds.headerBytes = 1024;
        bounds.bodyBytes = 2048;
        BoundedRequest request(QUrl(server.url(QLatin1String(c.path))), c.method, "test", bounds,
                               false);
        bool ended = false;
        QObject::connect(&request, &BoundedRequest::finished, [&] { ended = true; });
        request.start();
        ASSERT_TRUE(runUntil([&] { return ended; }));
        const HttpAnswer& a = request.answer();
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_EQ(a.status, c.status);
        if (c.outcome == Outcome::Answered) {
            EXPECT_EQ(a.body, c.body);
        }
        EXPECT_EQ(a.error, c.error);
    }
}

}  // namespace
}  // namespace mirel
