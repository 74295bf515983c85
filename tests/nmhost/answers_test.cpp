// What the native host answers from the program folder's files: the page for a new
// tab (in parts a browser takes) and the sections that keep an address; and the host
// itself doing so from its framed input, with no session bus to reach any program.
#include "nmhost/answers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "nmhost/framing.h"
#include "platform/codepage/codepage.h"
#include "support/testutil.h"

namespace mirel::nmhost {
namespace {

using test::TempDir;
using test::writeBytes;

QJsonObject object(const QByteArray& reply) { return QJsonDocument::fromJson(reply).object(); }

// Windows-1251 bytes of UTF-8 text.
std::string cp1251(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return CodePage("windows-1251")
        .fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
}

struct Folder {
    TempDir dir;
    std::string page = dir / "links.htm";
    explicit Folder(const std::vector<std::string>& ini = {}) {
        std::string text = "[Main]\r\nFile=" + page + "\r\n";
        for (const std::string& l : ini) text += l + "\r\n";
        writeBytes(dir / "mirel.ini", text);
    }
    std::vector<std::string> saved(const QString& link) {
        const QJsonObject o = object(savedReply(dir.path(), link));
        EXPECT_TRUE(o.value(QLatin1String("ok")).toBool())
            << o.value(QLatin1String("error")).toString().toStdString();
        std::vector<std::string> names;
        for (const auto& v : o.value(QLatin1String("sections")).toArray())
            names.push_back(v.toString().toStdString());
        return names;
    }
    // The page's text put together from its replies, each checked for its place.
    QString pageText(std::size_t* count = nullptr) {
        const std::vector<QByteArray> replies = pageReplies(dir.path());
        QString text;
        for (std::size_t i = 0; i < replies.size(); ++i) {
            EXPECT_LE(replies[i].size(), static_cast<qsizetype>(kMaxMessage));
            const QJsonObject o = object(replies[i]);
            EXPECT_TRUE(o.value(QLatin1String("ok")).toBool()) << replies[i].toStdString();
            EXPECT_EQ(o.value(QLatin1String("part")).toInt(), static_cast<int>(i));
            EXPECT_EQ(o.value(QLatin1String("parts")).toInt(), static_cast<int>(replies.size()));
            text += o.value(QLatin1String("text")).toString();
        }
        if (count) *count = replies.size();
        return text;
    }
};

TEST(HostSaved, TheSectionsThatKeepTheAddressByTheDuplicatesRule) {
    Folder f;
    writeBytes(
        f.dir / "main.tex",
        cp1251("[Новости|news]\r\nhttp://a.example/|A\r\nhttps://x.example/?a=1&amp;b=2|X\r\n"
               "http://a.example/|A again\r\n[Empty]\r\n\r\n[Tools]\r\n|http://A.EXAMPLE\r\n"
               "http://a.example/page|P\r\nhttp://a.example/q?x&amp;|Q\r\n"));
    const struct {
        const char* link;
        std::vector<std::string> sections;
    } cases[] = {
        {"http://a.example/", {"Новости", "Tools"}},
        {"HTTP://a.Example", {"Новости", "Tools"}},
        {"https://x.example/?a=1&b=2", {"Новости"}},
        {"http://a.example/page", {"Tools"}},
        {"http://a.example/page/", {}},
        {"http://a.example/q?x&", {"Tools"}},
        {"http://a.example/Page", {}},
        {"http://b.example/", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(f.saved(QString::fromUtf8(c.link)), c.sections) << c.link;

    // No catalogue yet: nothing is kept anywhere.
    std::filesystem::remove(f.dir / "main.tex");
    EXPECT_EQ(f.saved(QStringLiteral("http://a.example/")), std::vector<std::string>{});
}

TEST(HostPage, ThePageComesInPartsABrowserTakesAndWholeCharacters) {
    Folder f;
    writeBytes(f.page, cp1251("<html><body class=\"body\">Привет &#128512;</body></html>\r\n"));
    std::size_t parts = 0;
    EXPECT_EQ(f.pageText(&parts),
              QString::fromUtf8("<html><body class=\"body\">Привет &#128512;</body></html>\r\n"));
    EXPECT_EQ(parts, 1u);

    // UTF-8 pages larger than a message: plain text, text that JSON escapes, and
    // characters of two UTF-16 units, none cut in two.
    Folder u({"CodePage=UTF-8"});
    const struct {
        std::string unit;
        std::size_t count;
        std::size_t parts;
    } cases[] = {{"a", 2'500'000, 3}, {"\"", 1'500'000, 3}, {"\xF0\x9F\x98\x80", 600'000, 3}};
    for (const auto& c : cases) {
        std::string big;
        for (std::size_t i = 0; i < c.count; ++i) big += c.unit;
        writeBytes(u.page, big);
        EXPECT_EQ(u.pageText(&parts),
                  QString::fromUtf8(big.data(), static_cast<qsizetype>(big.size())))
            << c.unit;
        EXPECT_EQ(parts, c.parts) << c.unit;
        for (const QByteArray& r : pageReplies(u.dir.path())) {
            const QString t = object(r).value(QLatin1String("text")).toString();
            EXPECT_FALSE(t.front().isLowSurrogate() || t.back().isHighSurrogate()) << c.unit;
        }
    }
}

TEST(HostPage, APageNotWrittenOrAFolderNotMadeIsSaid) {
    Folder f;
    const std::vector<QByteArray> r = pageReplies(f.dir.path());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(object(r[0]).value(QLatin1String("error")).toString().toStdString(),
              "The page " + f.page + " has not been written yet: press Start (F2) in Tabrook");
    EXPECT_EQ(object(savedReply(f.dir / "missing/", QStringLiteral("http://a/")))
                  .value(QLatin1String("error"))
                  .toString()
                  .toStdString(),
              "Tabrook has no program folder " + f.dir / "missing/" + " yet: start it once");
}

std::string frame(const std::string& json) {
    const auto n = static_cast<std::uint32_t>(json.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + json;
}

// The host beside its program folder, as a portable copy lies: framed requests in,
// framed answers out, and no bus to start any program with.
TEST(HostAnswers, TheHostAnswersFromTheFilesWithoutTheProgram) {
    Folder f;
    writeBytes(f.dir / "main.tex", "[A]\r\nhttp://a/|A\r\n");
    writeBytes(f.page, "<html>page</html>\r\n");
    std::filesystem::copy_file(std::string(MIREL_BINARY_DIR) + "/mirel-native-host",
                               f.dir / "mirel-native-host");
    writeBytes(f.dir / "in", frame(R"({"action":"saved","link":"http://a/"})") +
                                 frame(R"({"action":"page"})") +
                                 frame(R"({"action":"saved","link":"http://b/"})"));
    std::string out;
    ASSERT_EQ(
        test::run("env DBUS_SESSION_BUS_ADDRESS=unix:path=" + f.dir / "no-bus" + " timeout 20 '" +
                      f.dir / "mirel-native-host" + "' < '" + f.dir / "in" + "'",
                  &out),
        0);
    std::vector<std::string> replies;
    for (std::size_t at = 0; at + 4 <= out.size();) {
        std::uint32_t n;
        std::memcpy(&n, out.data() + at, 4);
        replies.push_back(out.substr(at + 4, n));
        at += 4 + n;
    }
    EXPECT_EQ(replies,
              (std::vector<std::string>{
                  R"({"ok":true,"sections":["A"]})",
                  R"({"ok":true,"part":0,"parts":1,"text":"<html>page</html>\r\n","url":"file://)" +
                      f.page + R"("})",
                  R"({"ok":true,"sections":[]})"}));
}

}  // namespace
}  // namespace mirel::nmhost
