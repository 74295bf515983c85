#include "platform/files/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "platform/error.h"
#include "support/testutil.h"

using namespace mirel;
using mirel::test::TempDir;

TEST(SplitLines, LineEndRules) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V want;
    } cases[] = {
        {"", {}},
        {"a\r\n", {"a"}},
        {"a", {"a"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},  // NUL ends the text
        {std::string("\0a", 2), {}},
        {"\xcd\xee\xe2\xee\xf1\xf2\xe8\n", {"\xcd\xee\xe2\xee\xf1\xf2\xe8"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitLines(c.text), c.want) << testing::PrintToString(c.text);
        // The same lines as views into the text; the NUL is told.
        V views;
        const bool whole = forEachLineView(c.text, [&](std::string_view l) {
            EXPECT_TRUE(l.empty() || (l.data() >= c.text.data() &&
                                      l.data() + l.size() <= c.text.data() + c.text.size()));
            views.emplace_back(l);
        });
        EXPECT_EQ(views, c.want) << testing::PrintToString(c.text);
        EXPECT_EQ(whole, c.text.find('\0') == std::string::npos) << testing::PrintToString(c.text);
    }
}

TEST(TextFile, WriteThenReadRoundTrip) {
    TempDir dir;
    std::string path = dir / "main.tex";
    std::vector<std::string> lines = {"[News]", "http://a|A|", "", "\xcd\xee\xe2\xee\xf1\xf2\xe8"};
    writeLines(path, lines);
    EXPECT_EQ(test::readBytes(path), test::crlf(lines));
    EXPECT_EQ(readLines(path), lines);

    // Lines across the writer's buffer, one longer than it.
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back("http://example.com/" + std::to_string(i) + "|Title|");
    many.insert(many.begin() + 1500, std::string(200000, 'x'));
    writeLines(path, many);
    EXPECT_EQ(test::readBytes(path), test::crlf(many));

    writeLines(path, {});
    EXPECT_EQ(test::readBytes(path), "");
    EXPECT_TRUE(readLines(path).empty());
}

TEST(TextFile, ReadFailuresNameTheFile) {
    TempDir dir;
    for (const std::string& path : {dir / "missing.tex", dir.path()}) {
        try {
            readFileBytes(path);
            ADD_FAILURE() << path;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

TEST(TextFile, ReplaceKeepsPermissionBitsAndLeavesNoTemporary) {
    TempDir dir;
    std::string path = dir / "a.css";
    test::writeBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    replaceFile(path, "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test::readBytes(path), "new");
    EXPECT_EQ(test::listNames(dir.path()),
              (std::vector<std::string>{"a.css", "xdg-config", "xdg-data"}));
}

TEST(TextFile, StreamedReplaceThatFailsMidwayKeepsTheOldFileAndNoTemporary) {
    TempDir dir;
    std::string path = dir / "links.htm";
    test::writeBytes(path, "old page");
    EXPECT_THROW(replaceFileStreaming(path,
                                      [](FileSink& sink) {
                                          sink.buffer.assign(200000, 'x');
                                          sink.drain();
                                          throw std::bad_alloc();
                                      }),
                 std::bad_alloc);
    EXPECT_EQ(test::readBytes(path), "old page");
    EXPECT_EQ(test::listNames(dir.path()),
              (std::vector<std::string>{"links.htm", "xdg-config", "xdg-data"}));
}

TEST(TextFile, NewFileGetsUmaskMode) {
    TempDir dir;
    mode_t old = umask(027);
    replaceFile(dir / "n.htm", "x");
    umask(old);
    struct stat st;
    ASSERT_EQ(stat((dir / "n.htm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(TextFile, SymbolicLinkIsFollowed) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
    test::writeBytes(dir / "real/page.htm", "old");
    ASSERT_EQ(symlink("real/page.htm", (dir / "link.htm").c_str()), 0);
    replaceFile(dir / "link.htm", "new");
    char buf[64];
    ssize_t n = readlink((dir / "link.htm").c_str(), buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf, n), "real/page.htm");
    EXPECT_EQ(test::readBytes(dir / "real/page.htm"), "new");

    // A dangling link creates the file it points to.
    ASSERT_EQ(symlink("real/new.htm", (dir / "dangling").c_str()), 0);
    replaceFile(dir / "dangling", "made");
    EXPECT_EQ(test::readBytes(dir / "real/new.htm"), "made");
}

// readLines reads in pieces; a line end or a line may straddle a piece's edge.
TEST(TextFile, ReadLinesAgreesWithSplitAcrossBufferEdges) {
    TempDir dir;
    std::string path = dir / "edges.tex";
    for (std::size_t at : {65534u, 65535u, 65536u, 65537u}) {
        for (const char* eol : {"\r\n", "\n\r", "\r", "\n"}) {
            std::string text =
                std::string(at, 'a') + eol + "b" + eol + std::string(200000, 'c') + "\r\nd";
            test::writeBytes(path, text);
            EXPECT_EQ(readLines(path), splitLines(text))
                << at << " " << testing::PrintToString(eol);
        }
        // A NUL in a later piece ends the text there.
        std::string text = std::string(at, 'a') + "\r\nb" + std::string(1, '\0') + "c\r\nd\r\n";
        test::writeBytes(path, text);
        EXPECT_EQ(readLines(path), (std::vector<std::string>{std::string(at, 'a'), "b"})) << at;
    }
}

TEST(TextFile, ExistsAndRemove) {
    TempDir dir;
    test::writeBytes(dir / "f", "");
    EXPECT_TRUE(fileExists(dir / "f"));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_TRUE(directoryExists(dir.path()));
    EXPECT_FALSE(directoryExists(dir / "f"));
    EXPECT_TRUE(removeFile(dir / "f"));
    EXPECT_FALSE(removeFile(dir / "f"));
    EXPECT_FALSE(fileExists(dir / "f"));
}

// A large catalogue reads to the same lines as a plain getline loop, CR LF dropped (its
// speed is measured in bench/bench_text.cpp).
TEST(TextFile, LargeFileReadsEveryLine) {
    TempDir dir;
    std::string path = dir / "big.tex";
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "http://example.com/" + std::to_string(i) + "|A title|a description\r\n";
    test::writeBytes(path, text);
    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.front(), "http://example.com/0|A title|a description");
    EXPECT_EQ(lines.back(), "http://example.com/99999|A title|a description");
}
