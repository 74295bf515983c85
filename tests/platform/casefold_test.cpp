#include "platform/codepage/casefold.h"

#include <gtest/gtest.h>

#include <string>

namespace mirel {
namespace {

// findFolded compares 16 places at a time on a needle's first and last bytes: a needle
// at every place of a text, from every start, next to decoys that agree on those two
// bytes only, is found exactly where a plain search finds it, at block edges and in
// the last bytes too.
TEST(FindFolded, FindsWhatAPlainSearchFindsAtEveryPlace) {
    struct Shape {
        const char* needle;
        const char* decoy;  // the first and last byte without the middle
    };
    const Shape shapes[] = {
        {"w", ""},
        {"wr", "w"},
        {"w|r", "wxr"},
        {"weather", "wxxxxxr"},
        {"page 765432 of a needle longer than a block",
         "pxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxe"},
        {"\xed\xee\xe2", "\xed\xe0\xe2"},  // high bytes
    };
    for (const Shape& s : shapes) {
        const std::string needle = s.needle, decoy = s.decoy;
        for (std::size_t len : {std::size_t(0), needle.size(), std::size_t(40), std::size_t(97)}) {
            for (std::size_t place = 0; place + needle.size() <= len; ++place) {
                std::string text(len, '.');
                // Decoys before and after the needle, where they fit.
                if (!decoy.empty() && place >= decoy.size() + 1)
                    text.replace(place - decoy.size() - 1, decoy.size(), decoy);
                text.replace(place, needle.size(), needle);
                if (!decoy.empty() && place + needle.size() + decoy.size() + 1 <= len)
                    text.replace(place + needle.size() + 1, decoy.size(), decoy);
                for (std::size_t from = 0; from <= len + 1; ++from) {
                    const std::string_view t = text;
                    const std::size_t want =
                        from > len ? std::string_view::npos : t.find(needle, from);
                    ASSERT_EQ(findFolded(text, needle, from), want)
                        << "needle \"" << s.needle << "\" at " << place << " of " << len
                        << ", from " << from;
                }
            }
            // Only decoys: nothing found.
            if (!decoy.empty() && len >= decoy.size()) {
                std::string text(len, '.');
                text.replace(0, decoy.size(), decoy);
                EXPECT_EQ(findFolded(text, needle), std::string_view::npos) << s.needle;
            }
        }
    }
}

TEST(FindFolded, AnEmptyNeedleOrOneLongerThanTheTextIsNowhere) {
    EXPECT_EQ(findFolded("abc", ""), std::string_view::npos);
    EXPECT_EQ(findFolded("abc", "abcd"), std::string_view::npos);
    EXPECT_EQ(findFolded("", "a"), std::string_view::npos);
}

}  // namespace
}  // namespace mirel
