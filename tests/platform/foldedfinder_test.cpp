// The folded search over text as it is finds what a plain search of the folded text
// finds: every needle length, every place up to the text's ends (where the wide steps
// stop), letters in any case, under each bytewise code page.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/codepage/casefold.h"
#include "platform/codepage/foldedfinder.h"

namespace mirel {
namespace {

TEST(FoldedFinder, FindsWhatTheFoldedTextHolds) {
    for (const char* name : {"windows-1251", "KOI8-R", "ISO-8859-5"}) {
        SCOPED_TRACE(name);
        const CodePage cp(name);
        const CaseFolder folder(cp);
        ASSERT_TRUE(folder.bytewise());
        std::mt19937 rng(7);
        // Few letters, so needles are found often; all cases of them, and bytes above
        // 0x80 that are this page's letters.
        const std::string alphabet = "abAB|/ \xe0\xc0\xf0\xd0\xb3";
        for (int round = 0; round < 3000; ++round) {
            std::string text(rng() % 90, ' ');
            for (char& c : text) c = alphabet[rng() % alphabet.size()];
            const std::size_t m = 1 + rng() % 6;
            std::string needle;
            if (text.size() >= m && rng() % 2) {
                needle = text.substr(rng() % (text.size() - m + 1), m);  // one that is there
            } else {
                for (std::size_t i = 0; i < m; ++i) needle += alphabet[rng() % alphabet.size()];
            }
            const std::string foldedNeedle = folder.fold(needle);
            const std::string foldedText = folder.fold(text);
            const FoldedFinder finder(folder, foldedNeedle);
            for (std::size_t from = 0; from <= text.size(); from += 1 + rng() % 17) {
                const std::size_t want = foldedText.find(foldedNeedle, from);
                EXPECT_EQ(finder.find(text, from), want)
                    << "text '" << text << "' needle '" << needle << "' from " << from;
            }
        }
    }
}

TEST(FoldedFinder, AnEmptyNeedleOrShortTextFindsNothing) {
    const CodePage cp("windows-1251");
    const CaseFolder folder(cp);
    EXPECT_EQ(FoldedFinder(folder, "").find("abc"), std::string_view::npos);
    EXPECT_EQ(FoldedFinder(folder, "abcd").find("abc"), std::string_view::npos);
    EXPECT_EQ(FoldedFinder(folder, "c").find("abc", 3), std::string_view::npos);
    // A hit at the very end of a long text, past the last wide step.
    std::string text(1000, 'x');
    text += "NEEDLE";
    EXPECT_EQ(FoldedFinder(folder, "needle").find(text), 1000u);
}

}  // namespace
}  // namespace mirel
