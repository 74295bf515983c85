#include <gtest/gtest.h>

#include "page/stylesheet.h"
#include "support/testutil.h"

namespace mirel {
namespace {

TEST(ColourRun, FindsTheHexDigitsAroundTheCaret) {
    struct Case {
        const char* line;
        std::size_t caret;
        const char* run;
    };
    const Case cases[] = {
        {"td.news {color:#ff0000;}", 17, "ff0000"},  // between "ff" and "0000"
        {"td.news {color:#ff0000;}", 22, ""},        // before ";"
        {"td.news {color:#ff0000;}", 15, "ff0000"},  // before "#": pivot is not hex
        {"background", 2, "bac"},
        {"color:#F00", 7, "F00"},
        {"abc", 3, ""},  // end of line
        {"x;;", 0, ""},  // pivot and next not hex
        {"#123456789", 1, "123456789"},
    };
    for (const auto& c : cases) {
        std::string_view line = c.line;
        HexRun r = hexRunAt(line, c.caret);
        EXPECT_EQ(line.substr(r.begin, r.end - r.begin), c.run) << c.line << " @" << c.caret;
    }
}

TEST(ColourRun, ColourFromDigits) {
    struct Case {
        const char* digits;
        int r, g, b;
    };
    const Case cases[] = {
        {"ff0000", 255, 0, 0}, {"0000FF", 0, 0, 255},  {"123456", 0x12, 0x34, 0x56},
        {"F00", 240, 0, 0},    {"bac", 0xba, 0x0c, 0}, {"12345678", 0x12, 0x34, 0x56},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        Rgb got = colourFromHex(c.digits);
        EXPECT_EQ(got.r, c.r) << c.digits;
        EXPECT_EQ(got.g, c.g) << c.digits;
        EXPECT_EQ(got.b, c.b) << c.digits;
    }
    EXPECT_EQ(hexFromColour({0, 0, 255}), "0000FF");
    EXPECT_EQ(hexFromColour({0xab, 0x0c, 1}), "AB0C01");
}

TEST(StyleSheets, ListedSortedWithoutRegardToCase) {
    test::TempDir dir;
    for (const char* n : {"b.css", "A.CSS", "c.css.bak", "a2.css"}) test::writeBytes(dir / n, "");
    EXPECT_EQ(listStyleSheets(dir.path()), (std::vector<std::string>{"A.CSS", "a2.css", "b.css"}));
}

}  // namespace
}  // namespace mirel
