#include "platform/files/linescan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace mirel;

namespace {

using Lines = std::vector<std::string>;

// The lines that end in `text`, and what is left of it, read in two pieces split at
// `cut` as a reader of a file in chunks meets them.
Lines scanInTwo(const std::string& text, std::size_t cut, std::string& rest) {
    Lines out;
    auto line = [&out](const char* b, const char* e) { out.emplace_back(b, e); };
    bool afterCr = false;
    const char* p = text.data();
    const char* mid = p + cut;
    const char* left = scanLines(p, mid, afterCr, line);
    std::string carried(left, mid);
    // The piece's unfinished line goes on in the next piece; afterCr carries a CR
    // that ended the first.
    std::string second = carried + std::string(mid, text.data() + text.size());
    const char* end = second.data() + second.size();
    rest.assign(scanLines(second.data(), end, afterCr, line), end);
    return out;
}

// The same lines found a byte at a time.
Lines scanByByte(const std::string& text, std::string& rest) {
    Lines out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    rest = text.substr(start);
    return out;
}

}  // namespace

TEST(FindEither, FindsTheFirstOfTwoBytesAtEveryOffset) {
    // Sixteen bytes are searched a step, the last step over bytes already passed when
    // the bytes before the start may be read: every start, every offset, and a hit
    // just before the start that must not count.
    const std::string filler(45, '\xe9');  // high bytes that must not match
    struct Case {
        char a, b, put;
    } cases[] = {{'\r', '\n', '\r'}, {'\r', '\n', '\n'}, {'|', '|', '|'}, {'"', '"', '"'}};
    for (const Case& c : cases) {
        for (std::size_t start = 0; start < 20; ++start) {
            for (std::size_t at = start; at <= filler.size(); ++at) {
                std::string s = filler;
                if (start > 0) s[start - 1] = c.put;
                if (at < s.size()) s[at] = c.put;
                if (at + 3 < s.size()) s[at + 3] = c.put;  // a later hit is not the first
                const char* end = s.data() + s.size();
                for (const char* from :
                     {static_cast<const char*>(nullptr), static_cast<const char*>(s.data())}) {
                    EXPECT_EQ(findEither(s.data() + start, end, c.a, c.b, from) - s.data(),
                              static_cast<std::ptrdiff_t>(at))
                        << "byte " << int(c.put) << " at " << at << " from " << start
                        << (from ? ", bytes before readable" : "");
                }
            }
        }
    }
    const std::string none(33, 'x');
    const char* end = none.data() + none.size();
    EXPECT_EQ(findByte(none.data(), end, '|'), end);
    EXPECT_EQ(findByte(none.data() + 20, end, '|', none.data()), end);
}

TEST(ScanLines, EveryLineEndAtEveryOffsetAndSplit) {
    struct Case {
        const char* end;
        Lines lines;  // after the line of x's
    } cases[] = {
        {"\r\n", {}},     {"\r", {}}, {"\n", {}}, {"\n\r", {""}},  // LF CR is two line ends
        {"\r\r\n", {""}},
    };
    const std::string tail = "tail of more than sixteen bytes";
    for (const Case& c : cases) {
        for (std::size_t n = 0; n <= 40; ++n) {
            const std::string text = std::string(n, 'x') + c.end + tail;
            Lines want{std::string(n, 'x')};
            want.insert(want.end(), c.lines.begin(), c.lines.end());
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                std::string rest;
                EXPECT_EQ(scanInTwo(text, cut, rest), want)
                    << testing::PrintToString(c.end) << " after " << n << ", cut at " << cut;
                EXPECT_EQ(rest, tail);
            }
        }
    }
}

TEST(ScanLines, LongTextsGiveTheLinesOfAByteAtATimeScan) {
    // Line ends are taken 64 bytes a step: CR LF across a step's edge, line ends at
    // both ends of a step, lines longer than a step, each read in two pieces.
    std::mt19937 random(7);
    const char alphabet[] = {'x', 'x', 'x', '\r', '\n', '\xe9'};
    for (int round = 0; round < 200; ++round) {
        std::string text(static_cast<std::size_t>(random() % 400), 'x');
        const unsigned density = 1 + random() % 6;  // some texts of long lines, some of ends
        for (char& c : text) c = alphabet[random() % density];
        text += "\r\ntail";  // the rest that no line end closes
        std::string want;
        const Lines lines = scanByByte(text, want);
        for (std::size_t cut : {std::size_t{0}, text.size() / 3, text.size() / 2, text.size()}) {
            std::string rest;
            EXPECT_EQ(scanInTwo(text, cut, rest), lines) << testing::PrintToString(text);
            EXPECT_EQ(rest, want);
        }
    }
}
