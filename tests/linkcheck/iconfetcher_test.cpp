// "Fetch icons" against servers on loopback addresses of their own, one host each: an
// icon at /favicon.ico, a <link rel="icon"> to another path, a page too large to read
// whole, a redirect to another host, an icon too large, one that is no image, a server
// that never answers, and a host with no icon at all. What is kept is a PNG of 16 and
// of 32 pixels made anew; the rest is told why.
#include "linkcheck/iconfetcher.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "linkcheck/iconimage.h"
#include "support/hostileserver.h"
#include "support/httpserver.h"

namespace mirel {
namespace {

using Kind = IconOutcome::Kind;
using test::HostileServer;
using test::HttpServer;

QByteArray image(const char* format, int size, QColor colour) {
    QImage im(size, size, QImage::Format_ARGB32);
    im.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    im.save(&buffer, format);
    return bytes;
}

// The fetch's options: straight to the test's servers, each request given `ms`.
LinkCheckOptions optionsOf(int ms) {
    LinkCheckOptions options = IconFetcher::withIconAgent({});
    options.timeoutMs = ms;
    options.systemProxy = false;
    return options;
}

// Runs the fetch to its end.
bool fetchAll(IconFetcher& fetcher, const std::vector<IconTarget>& targets) {
    bool ended = false;
    QObject::connect(&fetcher, &IconFetcher::finished, [&](bool) { ended = true; });
    fetcher.start(targets);
    return test::runUntil([&] { return ended; });
}

// The colour at the middle of a kept PNG of `size` pixels, or an invalid one.
QColor middle(const QByteArray& png, int size) {
    const QImage im = QImage::fromData(png, "PNG");
    if (im.width() != size || im.height() != size) return {};
    return im.pixelColor(size / 2, size / 2);
}

TEST(IconFetcher, EachHostGetsItsIconOrTheReasonItHasNone) {
    const QByteArray ico = image("ICO", 32, Qt::red);
    const QByteArray png = image("PNG", 64, Qt::blue);
    ASSERT_FALSE(ico.isEmpty());
    std::vector<std::unique_ptr<HostileServer>> servers;
    auto server = [&](std::function<HostileServer::Answer(const QByteArray&)> route) {
        servers.push_back(
            std::make_unique<HostileServer>(QStringLiteral("127.0.0.%1").arg(20 + servers.size())));
        EXPECT_TRUE(servers.back()->listening()) << "no loopback address of its own";
        servers.back()->route = std::move(route);
        return servers.back().get();
    };
    HostileServer* favicon = server([&](const QByteArray& path) {
        return path == "/favicon.ico" ? HostileServer::reply(200, ico, "image/x-icon")
                                      : HostileServer::reply(200, "<p>hi");
    });
    HostileServer* linked = server([&](const QByteArray& path) {
        if (path == "/") {
            return HostileServer::reply(
                200,
                "<html><head><!-- <link rel=icon href=/no.png> -->"
                "<script>var s = '<link rel=icon href=/no.png>';</script>"
                "<link rel=\"stylesheet\" href=\"/s.css\">"
                "<link rel=\"shortcut icon\" sizes=\"16x16\" href=\"/s/16.png\">"
                "<LINK REL=icon sizes=32x32 HREF='/s/a.png?v=1&amp;w=2'>");
        }
        if (path == "/s/a.png?v=1&w=2") return HostileServer::reply(200, png, "image/png");
        return HostileServer::reply(404, "");
    });
    // The head of a page of 4 MB, the rest never read.
    HostileServer* large = server([&](const QByteArray& path) {
        if (path == "/")
            return HostileServer::Answer{
                "HTTP/1.1 200 OK\r\nContent-Length: 4000000\r\n\r\n"
                "<head><link rel=icon href=/i.png>",
                QByteArray(64 * 1024, ' '), 0};
        if (path == "/i.png") return HostileServer::reply(200, png, "image/png");
        return HostileServer::reply(404, "");
    });
    HostileServer* elsewhere = server([&](const QByteArray& path) {
        return path == "/favicon.ico" ? HostileServer::reply(200, ico, "image/x-icon")
                                      : HostileServer::reply(404, "");
    });
    const QByteArray there = elsewhere->url(QStringLiteral("/start")).toUtf8();
    HostileServer* moved =
        server([there](const QByteArray&) { return HostileServer::redirect(there); });
    HostileServer* huge = server([&](const QByteArray& path) {
        if (path == "/") return HostileServer::reply(200, "<link rel=icon href=/big.ico>");
        if (path == "/big.ico") return HostileServer::hugeBody(200);
        return HostileServer::reply(404, "");
    });
    HostileServer* text = server([&](const QByteArray& path) {
        return path == "/favicon.ico"
                   ? HostileServer::reply(200, "<html>no icon here</html>", "image/x-icon")
                   : HostileServer::reply(200, "<title>x</title>");
    });
    HostileServer* silent = server([](const QByteArray&) { return HostileServer::drip(); });
    HostileServer* none =
        server([](const QByteArray&) { return HostileServer::reply(404, "gone"); });

    const struct {
        HostileServer* server;
        Kind kind;
        QString from;  // Kept: where from; else the start of the reason
        QColor colour = {};
    } cases[] = {
        {favicon, Kind::Kept, favicon->url(QStringLiteral("/favicon.ico")), Qt::red},
        {linked, Kind::Kept, linked->url(QStringLiteral("/s/a.png?v=1&w=2")), Qt::blue},
        {large, Kind::Kept, large->url(QStringLiteral("/i.png")), Qt::blue},
        {moved, Kind::Kept, elsewhere->url(QStringLiteral("/favicon.ico")), Qt::red},
        {huge, Kind::None, QString()},
        {text, Kind::None, text->url(QStringLiteral("/favicon.ico: it is no image"))},
        {silent, Kind::Failed, QStringLiteral("time-out")},
        {none, Kind::None, none->url(QStringLiteral("/favicon.ico: 404"))},
    };
    std::vector<IconTarget> targets;
    for (const auto& c : cases) targets.push_back({QUrl(c.server->url(QStringLiteral("/"))), "h"});
    IconFetcher fetcher(optionsOf(500));
    ASSERT_TRUE(fetchAll(fetcher, targets));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const IconOutcome& r = fetcher.results()[i];
        SCOPED_TRACE(c.server->url(QString()).toStdString());
        EXPECT_EQ(r.kind, c.kind) << r.why.toStdString();
        if (c.kind == Kind::Kept) {
            EXPECT_EQ(r.from, c.from);
            EXPECT_EQ(middle(r.png16, 16), c.colour);
            EXPECT_EQ(middle(r.png32, 32), c.colour);
        } else if (!c.from.isEmpty()) {
            EXPECT_TRUE(r.why.startsWith(c.from)) << r.why.toStdString();
        }
    }
    EXPECT_TRUE(fetcher.results()[4].why.contains(QLatin1String("larger than 256 KB")))
        << fetcher.results()[4].why.toStdString();
    // The page named its icon: /favicon.ico was never asked for; nor the commented one.
    EXPECT_EQ(linked->requests, 2);
    EXPECT_EQ(large->requests, 2);
}

TEST(IconFetcher, ItSaysWhoAsksAndKeepsTheLinkChecksLimits) {
    HttpServer web;
    web.route = [](const QByteArray&, const QByteArray&) -> HttpServer::Answer { return {404}; };
    std::vector<IconTarget> targets;
    // Many targets on one host: never more than two of its requests at once.
    for (int i = 0; i < 6; ++i) targets.push_back({QUrl(web.url(QStringLiteral("/"))), "h"});
    targets.push_back({QUrl(QStringLiteral("ftp://a.example/")), "a.example"});
    IconFetcher fetcher(optionsOf(10000));
    ASSERT_TRUE(fetchAll(fetcher, targets));
    EXPECT_LE(web.maxOpen, 2);
    ASSERT_FALSE(web.requests.isEmpty());
    for (const auto& r : web.requests)
        EXPECT_TRUE(r.userAgent.startsWith("Mirel/")) << r.userAgent.toStdString();
    EXPECT_TRUE(web.requests[0].userAgent.endsWith("(icons)"));
    EXPECT_EQ(fetcher.results().back().kind, Kind::Failed);
}

TEST(IconImage, OnlyImagesAreKeptAndThenMadeAnew) {
    QString why;
    EXPECT_FALSE(keptIcon("<svg xmlns='http://www.w3.org/2000/svg'/>", &why));
    EXPECT_EQ(why, "it is no image");
    EXPECT_FALSE(keptIcon(QByteArray("\x89PNG\r\n\x1a\n", 8) + "broken", &why));
    // GIF, as some sites' icons are: one pixel.
    const QByteArray gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00"
        "\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
        35);
    const auto pixel = keptIcon(gif, &why);
    ASSERT_TRUE(pixel.has_value()) << why.toStdString();
    EXPECT_TRUE(middle(pixel->png32, 32).isValid());
    const auto kept = keptIcon(image("PNG", 100, Qt::green));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(middle(kept->png16, 16), QColor(Qt::green));
    EXPECT_EQ(middle(kept->png32, 32), QColor(Qt::green));
    // An image that claims to be larger than any icon is not even read.
    EXPECT_FALSE(keptIcon(image("PNG", 2048, Qt::green), &why));
}

}  // namespace
}  // namespace mirel
