#include "platform/outsidetext.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

TEST(OutsideText, MarkupIsStoredAsTextAndReferencesStay) {
    const struct {
        std::string_view outside, stored;
    } cases[] = {
        {"plain title", "plain title"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"Nice page\" onmouseover=\"alert(5)", "Nice page&quot; onmouseover=&quot;alert(5)"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"Caf&#233; &#xE9; &eacute; &amp;", "Caf&#233; &#xE9; &eacute; &amp;"},
        {"&#; &#x; &; &1a; &#12 &", "&amp;#; &amp;#x; &amp;; &amp;1a; &amp;#12 &amp;"},
        {"a|b&#124;c", "a|b&#124;c"},
        {"\xcd\xee\xe2\xee\xf1\xf2\xe8 <b>", "\xcd\xee\xe2\xee\xf1\xf2\xe8 &lt;b&gt;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeOutsideText(c.outside), c.stored) << c.outside;
        // Stored text is left as it is when it comes in again.
        EXPECT_EQ(escapeOutsideText(c.stored), c.stored) << c.outside;
    }
}

TEST(OutsideText, OnlyTheFourMarkupReferencesTurnBack) {
    EXPECT_EQ(unescapeOutsideText("&lt;b&gt; &quot;x&quot; &amp; &#233; &eacute; &amp"),
              "<b> \"x\" & &#233; &eacute; &amp");
    for (std::string_view s : {"<img onerror=\"x\">", "R&D", "a < b > c"})
        EXPECT_EQ(unescapeOutsideText(escapeOutsideText(s)), s);
}

TEST(OutsideText, ALongRunAfterAnAmpersandIsNoReference) {
    const std::string run = "&" + std::string(100, 'a') + ";";
    EXPECT_FALSE(startsCharacterReference(run, 0));
    EXPECT_EQ(escapeOutsideText(run), "&amp;" + run.substr(1));
    EXPECT_TRUE(startsCharacterReference("x&#1114111;", 1));
}

}  // namespace
}  // namespace mirel
