// The dead-link check against a server the test runs on 127.0.0.1: every kind of
// answer, the limits on requests at once, the time-out and a cancel half-way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "linkcheck/linkaddress.h"
#include "linkcheck/linkchecker.h"
#include "support/httpserver.h"

namespace mirel {
namespace {

using Kind = LinkStatus::Kind;
using Problem = LinkStatus::Problem;
using test::HttpServer;

using test::runUntil;

LinkCheckOptions loopbackOptions() {
    LinkCheckOptions o;
    o.systemProxy = false;  // straight to 127.0.0.1, whatever the environment says
    o.timeoutMs = 300;
    return o;
}

HttpServer::Answer answer(const QByteArray& method, const QByteArray& path) {
    if (path == "/missing") return {404};
    if (path == "/broken") return {500};
    if (path == "/nohead") return {method == "HEAD" ? 405 : 200};
    if (path == "/headwrong") return {method == "HEAD" ? 404 : 200};
    if (path == "/chain1") return {301, "/chain2"};
    if (path == "/chain2") return {302, "ok"};  // relative to /chain2
    if (path == "/loop1") return {301, "/loop2"};
    if (path == "/loop2") return {308, "/loop1"};
    if (path == "/silent") return {200, {}, true};
    return {200};
}

struct Expected {
    const char* what;
    QString address;  // "@" stands for the server
    Kind kind;
    Problem problem;
    int status;          // 0: any
    QString newAddress;  // "@" as above; empty: any
};

TEST(LinkChecker, EachAnswerIsToldAsFineFailedMovedOrNotChecked) {
    HttpServer server;
    server.route = answer;
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(HttpServer::closedPort());
    const Expected cases[] = {
        {"200", "@/ok", Kind::Fine, Problem::None, 200, ""},
        {"404", "@/missing", Kind::Failed, Problem::Status, 404, ""},
        {"500", "@/broken", Kind::Failed, Problem::Status, 500, ""},
        {"HEAD refused, GET fine", "@/nohead", Kind::Fine, Problem::None, 200, ""},
        {"HEAD answered wrongly, GET fine", "@/headwrong", Kind::Fine, Problem::None, 200, ""},
        {"a redirect chain", "@/chain1", Kind::Moved, Problem::None, 301, "@/ok"},
        {"a redirect loop", "@/loop1", Kind::Failed, Problem::RedirectLoop, 308, "@/loop1"},
        {"no answer", "@/silent", Kind::Failed, Problem::TimedOut, 0, ""},
        {"connection refused", refused, Kind::Failed, Problem::Network, 0, ""},
        {"ftp", "ftp://127.0.0.1/file", Kind::NotChecked, Problem::NotWeb, 0, ""},
        {"javascript", "javascript:alert(1)", Kind::NotChecked, Problem::NotWeb, 0, ""},
        {"relative", "page.htm", Kind::NotChecked, Problem::NotWeb, 0, ""},
        {"file", "file:///etc/hostname", Kind::NotChecked, Problem::NotWeb, 0, ""},
    };
    auto expand = [&server](QString s) { return s.replace(QLatin1Char('@'), server.url({})); };
    std::vector<QUrl> urls;
    for (const Expected& c : cases) urls.push_back(QUrl(expand(c.address)));

    LinkChecker checker(loopbackOptions());
    std::vector<std::pair<int, int>> progress;
    bool ended = false, cancelled = true;
    QObject::connect(&checker, &LinkChecker::progress, [&](int done, int total) {
        progress.push_back({done, total});
    });
    QObject::connect(&checker, &LinkChecker::finished, [&](bool c) {
        ended = true;
        cancelled = c;
    });
    checker.start(urls);
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_FALSE(cancelled);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Expected& c = cases[i];
        const LinkStatus& r = checker.results()[i];
        EXPECT_EQ(r.kind, c.kind) << c.what;
        EXPECT_EQ(r.problem, c.problem) << c.what;
        if (c.status) {
            EXPECT_EQ(r.status, c.status) << c.what;
        }
        if (!c.newAddress.isEmpty()) {
            EXPECT_EQ(r.newAddress, expand(c.newAddress)) << c.what;
        }
    }
    EXPECT_FALSE(checker.results()[8].error.isEmpty()) << "the network's message";
    EXPECT_EQ(statusText(checker.results()[7]), QStringLiteral("time-out"));
    EXPECT_EQ(statusText(checker.results()[5]), QStringLiteral("301"));

    // HEAD first; GET only where HEAD was refused or failed.
    EXPECT_EQ(server.count("HEAD", "/ok"), 2) << "the link, and the end of the chain";
    EXPECT_EQ(server.count("GET", "/ok"), 0);
    EXPECT_EQ(server.count("GET", "/nohead"), 1);
    EXPECT_EQ(server.count("GET", "/missing"), 1);
    EXPECT_EQ(server.count("GET", "/silent"), 0) << "a time-out is not asked again";
    for (const HttpServer::Request& r : server.requests)
        EXPECT_TRUE(r.userAgent.startsWith("Mirel/")) << r.userAgent.toStdString();
    // Progress counts every link once, the ones not checked at once.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), std::make_pair(4, 13));
    EXPECT_EQ(progress.back(), std::make_pair(13, 13));
}

// Holds every request until the test answers them, and tells how many were open at
// once; every link ends fine.
void checkLimit(LinkCheckOptions options, int links, int limit) {
    HttpServer server;
    server.route = [](const QByteArray&, const QByteArray&) {
        return HttpServer::Answer{200, {}, true};
    };
    std::vector<QUrl> urls;
    for (int i = 0; i < links; ++i)
        urls.push_back(QUrl(server.url(QStringLiteral("/hold%1").arg(i))));
    LinkChecker checker(std::move(options));
    bool ended = false;
    QObject::connect(&checker, &LinkChecker::finished, [&](bool) { ended = true; });
    checker.start(urls);
    int answered = 0;
    while (!ended) {
        const int expect = std::min(limit, links - answered);
        ASSERT_TRUE(runUntil([&] { return ended || server.held() >= expect; }));
        answered += server.held();
        server.release();
        ASSERT_TRUE(runUntil([&] { return ended || checker.done() >= answered; }));
    }
    EXPECT_EQ(server.maxOpen, limit);
    EXPECT_EQ(checker.done(), links);
    for (const LinkStatus& r : checker.results()) EXPECT_EQ(r.kind, Kind::Fine);
}

TEST(LinkChecker, AtMostTwoRequestsGoToOneHostAtOnce) {
    LinkCheckOptions o = loopbackOptions();
    o.timeoutMs = 60000;
    checkLimit(o, 7, 2);
}

TEST(LinkChecker, AtMostTheGivenNumberOfRequestsAreOpenAtOnce) {
    LinkCheckOptions o = loopbackOptions();
    o.timeoutMs = 60000;
    o.perHost = 10;
    o.maxRequests = 3;
    checkLimit(o, 7, 3);
}

TEST(LinkChecker, ACancelHalfWayStopsEveryRequestAndSendsNoMore) {
    HttpServer server;
    server.route = [](const QByteArray&, const QByteArray& path) {
        return HttpServer::Answer{200, {}, path.startsWith("/hold")};
    };
    LinkCheckOptions o = loopbackOptions();
    o.timeoutMs = 60000;
    LinkChecker checker(o);
    int finished = 0;
    bool wasCancelled = false;
    QObject::connect(&checker, &LinkChecker::finished, [&](bool c) {
        ++finished;
        wasCancelled = c;
    });
    std::vector<QUrl> urls;
    for (int i = 0; i < 6; ++i) urls.push_back(QUrl(server.url(QStringLiteral("/hold%1").arg(i))));
    urls.push_back(QUrl(QStringLiteral("relative.htm")));
    checker.start(urls);
    ASSERT_TRUE(runUntil([&] { return server.held() == 2; }));
    checker.cancel();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(wasCancelled);
    EXPECT_FALSE(checker.running());
    EXPECT_EQ(checker.done(), 1) << "only the link that needs no request";
    EXPECT_EQ(checker.results()[0].kind, Kind::Pending);

    // A check after it runs alone: nothing of the cancelled one follows.
    checker.start({QUrl(server.url(QStringLiteral("/ok")))});
    ASSERT_TRUE(runUntil([&] { return finished == 2; }));
    EXPECT_FALSE(wasCancelled);
    EXPECT_EQ(checker.results()[0].kind, Kind::Fine);
    int holds = 0;
    for (const HttpServer::Request& r : server.requests) holds += r.path.startsWith("/hold");
    EXPECT_EQ(holds, 2);
}

TEST(LinkAddress, StoredAddressesAndAddressesFromTheNetwork) {
    // As the page's browser reads the stored address.
    EXPECT_EQ(linkUrl("  https://a.example/x?a=1&amp;b=2 "),
              QUrl(QStringLiteral("https://a.example/x?a=1&b=2")));
    EXPECT_EQ(linkUrl("https://a.example/caf&#233;").path(), QStringLiteral("/café"));
    EXPECT_FALSE(LinkChecker::checkable(linkUrl("www.example.org")));
    EXPECT_TRUE(LinkChecker::checkable(linkUrl("HTTPS://www.example.org")));
    // Where a redirect led is outside text: no markup, no bar, no space survives.
    const std::string stored =
        storedAddress(QStringLiteral("https://b.example/a b\"><script>|x?y=1&z=2"));
    EXPECT_EQ(stored.find_first_of(" \"<>|"), std::string::npos) << stored;
    EXPECT_EQ(stored, "https://b.example/a%20b%22%3E%3Cscript%3E%7Cx?y=1&z=2");
}

}  // namespace
}  // namespace mirel
