#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/files/textfile.h"
#include "support/testutil.h"

using namespace mirel;

TEST(Text, TrimsDifferBetweenSpaceAndBlank) {
    EXPECT_EQ(spaceTrim("  a b \t "), "a b \t");
    EXPECT_EQ(blankTrim(std::string_view("\t\r\n\x01 a b \x1f ", 11)), "a b");
    EXPECT_EQ(spaceTrim("   "), "");
    EXPECT_EQ(blankTrim(""), "");
    // Bytes above 127 (Cyrillic in windows-1251) are never blanks.
    EXPECT_EQ(blankTrim("\xe0 "), "\xe0");
}

TEST(Text, FieldSkipsEmptyRuns) {
    struct Case {
        const char* s;
        int n;
        const char* want;
    } cases[] = {
        {"a||c", 2, "c"}, {"a|b|c", 3, "c"}, {"|a", 1, "a"}, {"a|b", 3, ""},
        {"", 1, ""},      {"|||", 1, ""},    {"a", 0, ""},   {"abc", 1, "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(field(c.s, c.n), c.want) << c.s << " #" << c.n;
    EXPECT_EQ(field("x;;y", 2, ';'), "y");

    auto all = fields("||a||b|");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], "a");
    EXPECT_EQ(all[1], "b");
}

TEST(Text, WordsSplitAtAnyOfTheSeparators) {
    auto w = words(" a,b ,,c ", " ,");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], "a");
    EXPECT_EQ(w[1], "b");
    EXPECT_EQ(w[2], "c");
    EXPECT_TRUE(words(" , ", " ,").empty());
}

TEST(Text, AsciiCaseLeavesOtherBytesAlone) {
    EXPECT_EQ(asciiUpper("http://Ab.z/\xe0\xc0"), "HTTP://AB.Z/\xe0\xc0");
    EXPECT_TRUE(equalsAsciiNoCase("MaIn.TeX", "main.tex"));
    EXPECT_FALSE(equalsAsciiNoCase("\xe0", "\xc0"));  // Cyrillic a / A: not ASCII
    EXPECT_FALSE(equalsAsciiNoCase("ab", "abc"));
    EXPECT_TRUE(startsWith("0x10", "0x"));
    EXPECT_FALSE(startsWith("0", "0x"));
}

TEST(SplitLines, EmptyTextHasNoLinesAndANulCutIsTold) {
    EXPECT_TRUE(splitLines(std::string_view()).empty());
    EXPECT_TRUE(splitLines("").empty());
    mirel::test::TempDir dir;
    bool cut = true;
    mirel::test::writeBytes(dir / "empty", "");
    EXPECT_TRUE(readLines(dir / "empty", cut).empty());
    EXPECT_FALSE(cut);
    mirel::test::writeBytes(dir / "nul", std::string("a\r\nb\0c\r\n", 8));
    EXPECT_EQ(readLines(dir / "nul", cut), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(cut);
}
