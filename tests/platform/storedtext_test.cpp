#include "platform/codepage/storedtext.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace mirel {
namespace {

// Typed text -> stored bytes -> shown text: nothing lost, and shown text stored again
// gives the same bytes.
TEST(StoredText, NothingTypedIsLostAndEveryStoredTextComesBackByteForByte) {
    const struct {
        const char* codePage;
        std::u16string typed;
        TextUnit unit;
        std::string stored;
    } cases[] = {
        {"windows-1251", u"Café Müller — 5€", TextUnit::Field, "Caf&#233; M&#252;ller \x97 5\x88"},
        {"windows-1251", u"Новости", TextUnit::Field, "\xcd\xee\xe2\xee\xf1\xf2\xe8"},
        {"windows-1251", u"😀", TextUnit::Field, "&#128512;"},
        {"windows-1251", u"Work|Home", TextUnit::Field, "Work&#124;Home"},
        {"windows-1251", u"http://a/|Caf\u00e9|d", TextUnit::Line, "http://a/|Caf&#233;|d"},
        {"windows-1251", u"a\r\nb\u2028c", TextUnit::Field, "a  b c"},
        {"UTF-8", u"Café|€", TextUnit::Field, "Caf\xc3\xa9&#124;\xe2\x82\xac"},
        {"UTF-8", u"Café|€", TextUnit::Line, "Caf\xc3\xa9|\xe2\x82\xac"},
        {"ISO-8859-1", u"café Ж", TextUnit::Field, "caf\xe9 &#1046;"},
        // Invisible characters (joiners, variation selectors, tags, unassigned ones
        // of that kind) are kept like any other.
        {"windows-1251", u"👨\u200d👩 ❤\ufe0f a\u2065b", TextUnit::Field,
         "&#128104;&#8205;&#128105; &#10084;&#65039; a&#8293;b"},
        {"windows-1251", u"\U000e0041\u00ad", TextUnit::Field, "&#917569;\xad"},
        {"KOI8-R", u"Ж\u00ad\u2060", TextUnit::Field, "\xf6&#173;&#8288;"},
        {"UTF-8", u"a\u200d z", TextUnit::Field, "a\xe2\x80\x8d z"},
    };
    for (const auto& c : cases) {
        const CodePage cp(c.codePage);
        const std::string stored = storedFromUtf16(c.typed, c.unit, cp);
        EXPECT_EQ(stored, c.stored) << c.codePage;
        const std::u16string shown = shownFromStored(stored, c.unit, cp);
        EXPECT_EQ(storedFromUtf16(shown, c.unit, cp), stored) << c.codePage << " " << c.stored;
    }
}

TEST(StoredText, OnlyTheEncodersOwnReferencesAreShownAsCharacters) {
    const CodePage cp1251("windows-1251");
    const CodePage utf8("UTF-8");
    const struct {
        const CodePage& cp;
        std::string stored;
        TextUnit unit;
        std::u16string shown;
    } cases[] = {
        {cp1251, "Caf&#233;", TextUnit::Field, u"Café"},
        {cp1251, "&#128512;!", TextUnit::Line, u"😀!"},
        {cp1251, "a&#124;b", TextUnit::Field, u"a|b"},
        // In a whole line a "|" would split the field it came from.
        {cp1251, "a&#124;b|c", TextUnit::Line, u"a&#124;b|c"},
        // Typed as such, or characters the code page holds: left as they are.
        {cp1251, "&#65;&#1046;", TextUnit::Field, u"&#65;&#1046;"},
        {cp1251, "&#0233;&#xE9;&#233 &#;&#1114112;&#55296;&#12345678;&#8232;", TextUnit::Field,
         u"&#0233;&#xE9;&#233 &#;&#1114112;&#55296;&#12345678;&#8232;"},
        {cp1251, "&amp;&", TextUnit::Field, u"&amp;&"},
        // With UTF-8 nothing is ever referenced, so nothing is taken for one.
        {utf8, "Caf&#233;", TextUnit::Field, u"Caf&#233;"},
        {utf8, "a&#124;b", TextUnit::Field, u"a|b"},
    };
    for (const auto& c : cases) {
        const std::u16string shown = shownFromStored(c.stored, c.unit, c.cp);
        EXPECT_EQ(shown, c.shown) << c.stored;
        EXPECT_EQ(storedFromUtf16(shown, c.unit, c.cp), c.stored) << c.stored;
    }
    EXPECT_EQ(utf8FromStored("S&#233;ries", TextUnit::Line, cp1251), "S\xc3\xa9ries");
    EXPECT_EQ(storedFromUtf8("S\xc3\xa9ries|x", TextUnit::Field, cp1251), "S&#233;ries&#124;x");
}

TEST(StoredText, APathIsStoredInACodePageFileOnlyWhenItComesBackUnchanged) {
    const CodePage cp1251("windows-1251");
    const CodePage utf8("UTF-8");
    EXPECT_EQ(storablePath("/home/u/out/", "the settings file", cp1251), "/home/u/out/");
    EXPECT_EQ(storablePath("/home/u/\xd0\x98\xd0\xb7/", "the settings file", cp1251),
              "/home/u/\xc8\xe7/");
    EXPECT_EQ(storablePath("/home/u/out \xc3\xa9/", "the settings file", utf8),
              "/home/u/out \xc3\xa9/");
    for (const std::string path :
         {"/home/u/out \xc3\xa9/", "/home/u/\xe6\x94\xb6\xe8\x97\x8f", "/home/u/not-utf8-\xff/"}) {
        try {
            storablePath(path, "the settings file", cp1251);
            ADD_FAILURE() << path << " was taken";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The path " + path +
                          " cannot be stored in the settings file: its code page windows-1251 "
                          "cannot hold every character of it");
        }
    }
    EXPECT_TRUE(isUtf8("/home/\xe6\x94\xb6\xe8\x97\x8f"));
    EXPECT_FALSE(isUtf8("/home/\xff"));
}

}  // namespace
}  // namespace mirel
