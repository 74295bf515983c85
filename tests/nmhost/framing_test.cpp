#include <gtest/gtest.h>

#include <cstring>

#include "nmhost/relay.h"

namespace mirel::nmhost {
namespace {

QByteArray frame(const QByteArray& json) { return encodeFrame(json); }

QByteArray header(std::uint32_t length) {
    return QByteArray(reinterpret_cast<const char*>(&length), sizeof length);
}

// Feeds `input` a few bytes at a time, as a pipe may.
struct Session {
    QByteArray input;
    qsizetype at = 0;
    QList<QByteArray> replies;
    QList<Request> handled;
    int status = -1;

    explicit Session(QByteArray in, const QString& answer = QString()) : input(std::move(in)) {
        QByteArray out;
        status = serve(
            [&](char* buf, std::size_t n) {
                const std::size_t k =
                    std::min<std::size_t>({n, 3, static_cast<std::size_t>(input.size() - at)});
                std::memcpy(buf, input.constData() + at, k);
                at += static_cast<qsizetype>(k);
                return k;
            },
            [&](const QByteArray& f) { out += f; },
            [&](const Request& r) {
                handled.push_back(r);
                return answer;
            });
        // Every reply is a well-formed frame.
        while (!out.isEmpty()) {
            std::uint32_t n;
            EXPECT_GE(out.size(), 4);
            std::memcpy(&n, out.constData(), 4);
            replies.push_back(out.mid(4, n));
            out.remove(0, 4 + n);
        }
    }
};

TEST(NativeHost, MessagesInRepliesOut) {
    Session s(frame(R"({"action":"add","link":"http://a/","text":"Caf\u00e9"})") +
              frame(R"({"action":"del","link":"http://b/","text":"ignored"})") +
              frame(R"({"action":"add","link":"http://c/"})"));
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.handled.size(), 3);
    EXPECT_EQ(s.handled[0].action, Request::Add);
    EXPECT_EQ(s.handled[0].text, QString::fromUtf8("Café"));
    EXPECT_EQ(s.handled[1].action, Request::Del);
    EXPECT_EQ(s.handled[1].link, "http://b/");
    EXPECT_EQ(s.handled[1].text, "");
    EXPECT_EQ(s.handled[2].text, "");
    EXPECT_EQ(s.replies, (QList<QByteArray>{okReply(), okReply(), okReply()}));
}

TEST(NativeHost, TheProgramsErrorIsPassedBack) {
    Session s(frame(R"({"action":"del","link":"x"})"), "Cannot create file /p/links.htm");
    EXPECT_EQ(s.replies,
              QList<QByteArray>{R"({"error":"Cannot create file /p/links.htm","ok":false})"});
}

TEST(NativeHost, MalformedMessagesAreAnsweredAndSkipped) {
    const QByteArray bad[] = {
        "",
        "not json",
        "[1,2]",
        R"({"action":"add"})",
        R"({"action":"add","link":5})",
        R"({"action":"add","link":"a","text":[]})",
        R"({"action":"open","link":"a"})",
        R"({"link":"a"})",
        "{\"action\":\"del\",\"link\":\"a\"",
    };
    for (const QByteArray& b : bad) {
        Session s(frame(b) + frame(R"({"action":"del","link":"ok"})"));
        EXPECT_EQ(s.status, 0) << b.constData();
        ASSERT_EQ(s.replies.size(), 2) << b.constData();
        EXPECT_TRUE(s.replies[0].startsWith(R"({"error":)")) << s.replies[0].constData();
        ASSERT_EQ(s.handled.size(), 1) << b.constData();
        EXPECT_EQ(s.handled[0].link, "ok");
    }
}

// A NUL would cut the string on the way to the bus, so "http://site/\0anything" would
// name http://site/: a NUL anywhere makes the message malformed, and nothing is called.
TEST(NativeHost, ANulAnywhereIsAMalformedMessage) {
    const QByteArray cases[] = {
        R"({"action":"del","link":"http://site/\u0000anything"})",
        R"({"action":"add","link":"http://nul.example/a\u0000evil","text":"t"})",
        R"({"action":"add","link":"http://a/","text":"\u0000"})",
        R"({"action":"del","link":"http://a/","extra":{"deep":["x\u0000"]}})",
        R"({"action":"del","link":"http://a/","k\u0000":1})",
        QByteArray(R"({"action":"del","link":"http://a/"})") + QByteArray(1, '\0'),
        QByteArray(R"({"action":"del","link":"a)") + '\0' + R"(b"})",
    };
    for (const QByteArray& c : cases) {
        Session s(frame(c));
        EXPECT_EQ(s.status, 0);
        EXPECT_TRUE(s.handled.isEmpty()) << c.toStdString();
        ASSERT_EQ(s.replies.size(), 1);
        EXPECT_TRUE(s.replies[0].startsWith(R"({"error":"Malformed message: )"))
            << s.replies[0].constData();
    }
}

TEST(NativeHost, OversizedAndTruncatedFramesEndTheSession) {
    const QByteArray big(kMaxMessage + 1, ' ');
    const QByteArray limit =
        "{\"action\":\"del\",\"link\":\"" + QByteArray(kMaxMessage - 26, 'a') + "\"}";
    ASSERT_EQ(limit.size(), kMaxMessage);
    const struct {
        const char* name;
        QByteArray input;
        int handled;
        QByteArray error;
    } cases[] = {
        {"oversized", header(kMaxMessage + 1) + big + frame(R"({"action":"del","link":"a"})"), 0,
         "Message longer than 1 MB"},
        {"huge length", header(0xffffffffu), 0, "Message longer than 1 MB"},
        {"short header", QByteArray("\x05\x00", 2), 0, "Truncated message"},
        {"short body", header(40) + R"({"action":"del")", 0, "Truncated message"},
        {"after a good one", frame(R"({"action":"del","link":"a"})") + header(10) + "{", 1,
         "Truncated message"},
    };
    for (const auto& c : cases) {
        Session s(c.input);
        EXPECT_EQ(s.status, 1) << c.name;
        EXPECT_EQ(s.handled.size(), c.handled) << c.name;
        ASSERT_FALSE(s.replies.isEmpty()) << c.name;
        EXPECT_EQ(s.replies.back(), errorReply(c.error)) << c.name;
    }
    // A message of exactly the limit is read.
    Session s(frame(limit));
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.handled.size(), 1);
}

TEST(NativeHost, AnEmptyInputEndsQuietly) {
    Session s(QByteArray{});
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(s.replies.isEmpty());
}

}  // namespace
}  // namespace mirel::nmhost
