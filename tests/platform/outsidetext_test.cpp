#include "platform/codepage/outsidetext.h"

#include <gtest/gtest.h>

#include "platform/codepage/codepage.h"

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

// Text still in Unicode is escaped whole: what reads like a reference is text too,
// so the page shows exactly what came, and the reverse gives it back.
TEST(OutsideText, UnicodeTextIsEscapedWholeAndComesBack) {
    const struct {
        std::u16string_view outside, stored;
    } cases[] = {
        {u"<img src=x onerror=alert(1)>", u"&lt;img src=x onerror=alert(1)&gt;"},
        {u"Nice page\" onmouseover=\"alert(5)", u"Nice page&quot; onmouseover=&quot;alert(5)"},
        {u"Use &nbsp; and &#233; and &amp;", u"Use &amp;nbsp; and &amp;#233; and &amp;amp;"},
        {u"\u041d\u043e\u0432\u043e\u0441\u0442\u0438 a|b 'x'",
         u"\u041d\u043e\u0432\u043e\u0441\u0442\u0438 a|b 'x'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeOutsideUnicode(c.outside), c.stored);
        EXPECT_EQ(unescapeOutsideUnicode(c.stored), c.outside);
    }
    // Stored in the code page: the references the code page needs come on top.
    EXPECT_EQ(storedFromOutside(u"caf\u00e9 <b>|", TextUnit::Field, CodePage("windows-1251")),
              "caf&#233; &lt;b&gt;&#124;");
}

// Addresses are written unquoted into href and shown as link text when there is no
// title: nothing in one may end the attribute or start markup, and a scheme may not
// hide behind a reference.
TEST(OutsideText, AnAddressIsMadeFitForThePage) {
    const struct {
        std::string_view outside, stored;
    } cases[] = {
        {"https://a.example/p?x=1&y=2#top", "https://a.example/p?x=1&y=2#top"},
        {"http://x/\" onmouseover=\"alert(1)", "http://x/%22%20onmouseover=%22alert(1)"},
        {"http://x/ onmouseover=alert(1)", "http://x/%20onmouseover=alert(1)"},
        {"http://x/><img src=x onerror=alert(1)>",
         "http://x/%3E%3Cimg%20src=x%20onerror=alert(1)%3E"},
        {"http://x/`\x01\x7f", "http://x/%60%01%7F"},
        {" \x01 http://x/a\tb\r\nc \n", "http://x/abc"},
        {"&#106;avascript&#58;alert(1)", "&amp;#106;avascript&#58;alert(1)"},
        {"java&Tab;script:alert(1)", "java&amp;Tab;script:alert(1)"},
        {"&amp;x", "&amp;x"},
        // What stored text holds for "|" and for characters beyond the code page stays.
        {"a&#124;b/c&#233;.htm", "a&#124;b/c&#233;.htm"},
        {"&#0106;avascript:x", "&amp;#0106;avascript:x"},
        {"&#00124;x", "&amp;#00124;x"},
        {"&#1114112;x", "&amp;#1114112;x"},
        {"&#97;x", "&amp;#97;x"},
        {"http://x/&#106;&lt;", "http://x/&#106;&lt;"},
        {"http://\xcd\xee\xe2\xee\xf1\xf2\xe8.example/",
         "http://\xcd\xee\xe2\xee\xf1\xf2\xe8.example/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outsideAddress(c.outside), c.stored) << c.outside;
        EXPECT_EQ(outsideAddress(c.stored), c.stored) << "again: " << c.outside;
    }
    // From Unicode, a line break is dropped as a browser drops it, not made a space.
    EXPECT_EQ(storedFromOutsideAddress(u"http://x/a\nb|c d", CodePage("windows-1251")),
              "http://x/ab&#124;c%20d");
}

TEST(OutsideText, AddressesThatRunCodeAreKnownInEveryDisguise) {
    const struct {
        std::string_view address;
        bool runs;
    } cases[] = {
        {"javascript:alert(1)", true},
        {"JavaScript:alert(1)", true},
        {" \x01\x1fjavascript:alert(1)", true},
        {"java\tscr\nipt:alert(1)", true},
        {"vbscript:msgbox(1)", true},
        {"DATA:text/html,<script>alert(1)</script>", true},
        {"data:", true},
        // Spelled with the references a browser decodes in the page's href.
        {"&#106;avascript:alert(1)", true},
        {"&#x6A;avascript:alert(1)", true},
        {"&#0000106avascript:alert(1)", true},
        {"jav&#97;script:alert(1)", true},
        {"java&#x09;script:alert(1)", true},
        {"java&Tab;script&colon;alert(1)", true},
        {"&#x0D;&#10;vbscript:x", true},
        {"javascript://%0Adocument.title+=1", true},
        {"&#x6Aavascript:alert(1)", false},  // the hex digits run on: U+6AA
        {"&amp;#106;avascript:alert(1)", false},
        {"&#106avascript:alert(1)", true},  // no ";" needed after the digits
        {"%6Aavascript:alert(1)", false},
        {"http://x/&#106;avascript:", false},
        {"http://x/javascript:alert(1)", false},
        {"javascript", false},
        {"javascrip:t", false},
        {"datas:x", false},
        {"https://a.example/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(runsCode(c.address), c.runs) << c.address;
    // A scheme spelled with references cannot run once the address is made fit.
    EXPECT_FALSE(runsCode(outsideAddress("&#106;avascript:alert(1)")));
}

}  // namespace
}  // namespace mirel
