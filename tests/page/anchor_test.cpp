// A link line read as the page's anchor in one pass: the fields, their trims and the
// quotes of the description are what the field rule and the trims give, for lines
// of every length and every mix of separators, quotes and blanks.
#include "page/anchor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/text.h"

using namespace mirel;

namespace {

void expectAsTheFieldRule(const std::string& line) {
    const std::string_view address = spaceTrim(field(line, 1));
    const std::string_view title = spaceTrim(field(line, 2));
    const std::string_view description = blankTrim(field(line, 3));
    const Anchor a = anchorOf(line);
    EXPECT_EQ(a.address, address) << testing::PrintToString(line);
    EXPECT_EQ(a.text, title.empty() ? address : title) << testing::PrintToString(line);
    EXPECT_EQ(a.description, description) << testing::PrintToString(line);
    EXPECT_EQ(a.quotes,
              static_cast<std::size_t>(std::count(description.begin(), description.end(), '"')))
        << testing::PrintToString(line);
    std::size_t escapes = 0;
    for (std::size_t i = 0; i < address.size(); ++i)
        escapes += std::string_view(" >\t\n\f\r").find(address[i]) != std::string_view::npos ||
                   (i == 0 && (address[i] == '"' || address[i] == '\''));
    EXPECT_EQ(a.escapes, escapes) << testing::PrintToString(line);
}

TEST(Anchor, FieldsAndQuotesAreThoseOfTheFieldRule) {
    const std::string fixed[] = {"",
                                 "|",
                                 "||||",
                                 "a",
                                 "a|b|c",
                                 "a||c",
                                 "|b|c",
                                 " a | b | c \t",
                                 "a|b|\"c\"|d|\"e\"",
                                 "\"|\"|\"",
                                 std::string(40, '|') + "late|" + std::string(20, '"')};
    for (const std::string& line : fixed) expectAsTheFieldRule(line);
    // Every length round the sixteen bytes of a step, with separators, quotes and
    // blanks anywhere.
    std::mt19937 rng(7);
    const char alphabet[] = {'a', 'b', '|', '|', '"', ' ', '\t', 'x', '>', '\f', '\'', '\x01'};
    for (int i = 0; i < 20000; ++i) {
        std::string line(rng() % 80, 'a');
        for (char& c : line) c = alphabet[rng() % sizeof alphabet];
        expectAsTheFieldRule(line);
    }
}

}  // namespace

namespace {

// The inline copy of a field: every length, the bytes copied and none around them
// touched.
TEST(Anchor, FieldCopyWritesExactlyItsBytes) {
    const std::string src = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP";
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string dst(64, '#');
        copyField(dst.data() + 8, src.data() + 3, n);
        EXPECT_EQ(dst, std::string(8, '#') + src.substr(3, n) + std::string(56 - n, '#')) << n;
    }
}

}  // namespace

namespace {

// The address goes out unquoted: whatever the catalogue holds cannot end the
// attribute, and every ordinary address is written as it stands.
TEST(Anchor, AnAddressCanNeverEndItsAttribute) {
    const struct {
        std::string line, anchor;
    } cases[] = {
        {"https://a.example/p?x=1&y=2#top|T", "<a  href=https://a.example/p?x=1&y=2#top>T</a><br>"},
        {"http://x/a\"b'c=d<e`f|T", "<a  href=http://x/a\"b'c=d<e`f>T</a><br>"},
        {"http://\xcd\xee\xe2.example/&#233;|T",
         "<a  href=http://\xcd\xee\xe2.example/&#233;>T</a><br>"},
        {"http://a/ autofocus onfocus=alert(1)|x",
         "<a  href=http://a/%20autofocus%20onfocus=alert(1)>x</a><br>"},
        {"http://b/><script>alert(2)</script>|t",
         "<a  href=http://b/%3E<script%3Ealert(2)</script%3E>t</a><br>"},
        {"\thttp://c/\x0c\nx\r|t", "<a  href=%09http://c/%0C%0Ax%0D>t</a><br>"},
        {"\"x\"/onclick=alert(1)|t", "<a  href=%22x\"/onclick=alert(1)>t</a><br>"},
        {"'x'/onclick=alert(1)|t", "<a  href=%27x'/onclick=alert(1)>t</a><br>"},
        // The address shown as the link text stays as it is.
        {"http://d/ x", "<a  href=http://d/%20x>http://d/ x</a><br>"},
        {"", "<a  href=></a><br>"},
    };
    for (const auto& c : cases) {
        std::string out = "#";
        StringOut o{out};
        appendAnchor(o, "", c.line);
        EXPECT_EQ(out, "#" + c.anchor) << testing::PrintToString(c.line);
    }
}

}  // namespace
