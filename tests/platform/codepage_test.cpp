#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>

#include "platform/error.h"

using namespace mirel;

namespace {
// "Новости" and "новости" in windows-1251.
const std::string kNewsUpper = "\xcd\xee\xe2\xee\xf1\xf2\xe8";
const std::string kNewsLower = "\xed\xee\xe2\xee\xf1\xf2\xe8";
}  // namespace

TEST(CodePage, Windows1251IsTheDefault) {
    CodePage cp;
    EXPECT_EQ(cp.name(), "windows-1251");
    EXPECT_TRUE(cp.isDefault());
    EXPECT_EQ(cp.toUtf16(kNewsUpper), u"Новости");
    EXPECT_EQ(cp.fromUtf16(u"Новости"), kNewsUpper);
    EXPECT_EQ(cp.fromUtf16(u"Ёё №"), "\xa8\xb8 \xb9");
}

TEST(CodePage, CaseFoldingCoversCyrillic) {
    CodePage cp;
    EXPECT_TRUE(cp.equalsNoCase(kNewsUpper, kNewsLower));
    EXPECT_EQ(cp.foldKey(kNewsUpper), cp.foldKey(kNewsLower));
    EXPECT_TRUE(cp.equalsNoCase("HTTP://A|News|", "http://a|news|"));
    EXPECT_TRUE(cp.equalsNoCase("\xa8", "\xb8"));   // Ё ё
    EXPECT_FALSE(cp.equalsNoCase("\xe5", "\xb8"));  // е ё differ
    EXPECT_FALSE(cp.equalsNoCase(kNewsUpper, kNewsLower + "x"));
    // Unmapped bytes are equal only to themselves.
    EXPECT_FALSE(cp.equalsNoCase("\x98", "?"));
    EXPECT_TRUE(cp.equalsNoCase("\x98", "\x98"));
}

// The byte table of a single-byte page must agree with folding the decoded text,
// for every pair of characters of the page.
TEST(CodePage, ByteTableAgreesWithUnicodeFolding) {
    for (const char* name : {"windows-1251", "windows-1252", "ISO-8859-7", "KOI8-R"}) {
        CodePage cp(name);
        std::vector<std::u16string> folded(256);
        for (int b = 1; b < 256; ++b) {
            std::u16string u = cp.toUtf16(std::string(1, static_cast<char>(b)));
            if (u == u"\uFFFD" || u == u"\x1A") continue;  // unmapped here
            char16_t out[8];
            UErrorCode err = U_ZERO_ERROR;
            int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out), 8,
                                      reinterpret_cast<const UChar*>(u.data()),
                                      static_cast<int32_t>(u.size()), U_FOLD_CASE_DEFAULT, &err);
            ASSERT_TRUE(U_SUCCESS(err));
            folded[b] = std::u16string(out, n);
        }
        int mismatches = 0;
        for (int a = 1; a < 256; ++a) {
            for (int b = 1; b < 256; ++b) {
                if (folded[a].empty() || folded[b].empty()) continue;
                bool want = folded[a] == folded[b];
                if (cp.equalsNoCase(std::string(1, char(a)), std::string(1, char(b))) != want &&
                    ++mismatches < 5)
                    ADD_FAILURE() << name << ": bytes " << a << " and " << b;
            }
        }
        EXPECT_EQ(mismatches, 0) << name;
    }
}

TEST(CodePage, Utf8AndOtherCodePages) {
    CodePage utf8("UTF-8");
    EXPECT_EQ(utf8.name(), "UTF-8");
    EXPECT_FALSE(utf8.isDefault());
    EXPECT_EQ(utf8.toUtf16("\xd0\x9d\xd0\xbe"), u"Но");
    EXPECT_TRUE(utf8.equalsNoCase("Новости", "нОВОСТИ"));
    EXPECT_TRUE(utf8.equalsNoCase("Straße", "STRASSE"));  // full folding
    EXPECT_FALSE(utf8.equalsNoCase("Новости", "Новостя"));
    // Bytes that do not decode must not all become one replacement character.
    EXPECT_FALSE(utf8.equalsNoCase("a\xff", "a\xfe"));
    EXPECT_TRUE(utf8.equalsNoCase("a\xff", "a\xff"));

    // A single-byte page where a fold takes two bytes.
    CodePage latin("windows-1252");
    EXPECT_TRUE(
        latin.equalsNoCase("Stra\xdf"
                           "e",
                           "STRASSE"));
    EXPECT_TRUE(latin.equalsNoCase("\xc9t\xe9", "\xe9T\xc9"));  // Été

    // An alias resolves to the canonical name.
    EXPECT_EQ(CodePage("cp1251").name(), "windows-1251");
}

TEST(CodePage, UnmappableBecomesQuestionMark) {
    CodePage cp;
    EXPECT_EQ(cp.fromUtf16(u"a€b日c"),
              "a\x88"
              "b?c");  // € is in 1251, 日 is not
    EXPECT_EQ(CodePage("ISO-8859-1").fromUtf16(u"Жx"), "?x");
}

TEST(CodePage, RoundTripOfEveryMappedByte) {
    CodePage cp;
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) all += static_cast<char>(b);  // 0x98 has no character in 1251
    EXPECT_EQ(cp.fromUtf16(cp.toUtf16(all)), all);
}

TEST(CodePage, UnknownNameIsAnError) {
    EXPECT_THROW(CodePage("no-such-charset"), Error);
    EXPECT_THROW(CodePage(""), Error);
}

// "|", "[" and "]" split stored fields byte-wise: a code page may only be used when
// no byte below 0x80 can be anything but its ASCII character.
TEST(CodePage, OnlyPagesThatKeepAsciiApartCanBeActive) {
    const struct {
        const char* name;
        bool apart;
    } cases[] = {
        {"windows-1251", true}, {"windows-1250", true}, {"windows-1252", true},
        {"windows-1257", true}, {"ISO-8859-1", true},   {"ISO-8859-5", true},
        {"ISO-8859-15", true},  {"KOI8-R", true},       {"KOI8-U", true},
        {"UTF-8", true},        {"EUC-JP", true},       {"EUC-KR", true},
        {"US-ASCII", true},     {"Shift_JIS", false},   {"GBK", false},
        {"Big5", false},        {"GB18030", false},     {"ISO-2022-JP", false},
        {"HZ", false},          {"UTF-7", false},       {"UTF-16", false},
        {"ibm-37", false},      {"windows-949", false}, {"x11-compound-text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodePage(c.name).keepsAsciiApart(), c.apart);
        if (c.apart) {
            EXPECT_NO_THROW(CodePage::setActive(c.name));
            EXPECT_EQ(CodePage::active().name(), CodePage(c.name).name());
        } else {
            CodePage::setActive("windows-1251");
            try {
                CodePage::setActive(c.name);
                ADD_FAILURE() << "accepted";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("cannot be used"), std::string::npos)
                    << e.what();
            }
            EXPECT_TRUE(CodePage::active().isDefault()) << "the active page stays";
        }
    }
    CodePage::setActive("windows-1251");
}

TEST(CodePage, ActiveIsProcessWide) {
    EXPECT_TRUE(CodePage::active().isDefault());
    CodePage::setActive("UTF-8");
    EXPECT_EQ(CodePage::active().name(), "UTF-8");
    EXPECT_THROW(CodePage::setActive("bogus-page"), Error);
    EXPECT_EQ(CodePage::active().name(), "UTF-8");
    CodePage::setActive("windows-1251");
    EXPECT_TRUE(CodePage::active().isDefault());
}

// A key keeps every byte of a line: a fold never shortens or drops one (its speed is
// measured in bench/bench_text.cpp).
TEST(CodePage, FoldKeyKeepsTheLineLength) {
    CodePage cp;
    const std::string line =
        "http://example.com/" + kNewsUpper + "|" + kNewsUpper + " title|description text";
    EXPECT_EQ(cp.foldKey(line).size(), line.size());
    EXPECT_EQ(cp.foldKey(kNewsUpper), cp.foldKey(kNewsLower));
}

namespace mirel {
namespace {

TEST(CodePageFileNames, StoredNamesBecomeUtf8ForTheFileSystemAndBack) {
    CodePage cp("windows-1251");
    const std::string stored = "/tmp/\xcd\xee\xe2\xee\xf1\xf2\xe8.htm";  // "Новости" in 1251
    const std::string onDisk = "/tmp/\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8.htm";
    EXPECT_EQ(cp.toFileName(stored), onDisk);
    EXPECT_EQ(cp.fromFileName(onDisk), stored);
    EXPECT_EQ(cp.toFileName("plain/ascii.tex"), "plain/ascii.tex");
    CodePage utf8("UTF-8");
    EXPECT_EQ(utf8.toFileName(onDisk), onDisk);
}

// Every converter ICU lists opens, converts both ways and closes: the settings may
// name any of them (x11-compound-text once crashed when closed).
TEST(CodePage, EveryConverterIcuListsWorksAndCloses) {
    const std::u16string sample = u"Abc \u0416\u00e9\u4e2d?";
    const int32_t count = ucnv_countAvailable();
    ASSERT_GT(count, 100);
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = ucnv_getAvailableName(i);
        SCOPED_TRACE(name);
        auto cp = std::make_unique<CodePage>(name);
        const std::string bytes = cp->fromUtf16(sample);
        const std::u16string back = cp->toUtf16(bytes);
        EXPECT_FALSE(back.empty());  // some hold no Latin letters: substitutes then
        EXPECT_TRUE(cp->equalsNoCase(bytes, bytes));
        cp.reset();
    }
}

// Bytes that are no text in the code page name the file as they are; a name read
// from the file system comes back as the same bytes.
TEST(CodePageFileNames, InvalidTextMeetsTheFileSystemAsItsBytes) {
    CodePage utf8("UTF-8");
    EXPECT_EQ(utf8.toFileName("/d/\xffpage.htm"), "/d/\xffpage.htm");
    EXPECT_EQ(utf8.fromFileName("/d/\xffpage.htm"), "/d/\xffpage.htm");
    EXPECT_EQ(utf8.toFileName("/d/\xd0\x96.htm"), "/d/\xd0\x96.htm");
    CodePage cp1251("windows-1251");
    EXPECT_EQ(cp1251.toFileName("\xc6"), "\xd0\x96");  // Zhe
}

}  // namespace
}  // namespace mirel
