#include <gtest/gtest.h>

#include "automation/bustext.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"

namespace mirel {
namespace {

struct CodePageGuard {
    ~CodePageGuard() { CodePage::setActive("windows-1251"); }
};

TEST(FieldFromBus, NothingIsLostAndNoLineIsSplit) {
    CodePageGuard guard;
    const struct {
        const char* codePage;
        QString in;
        std::string out;
    } cases[] = {
        {"windows-1251", QStringLiteral("http://a/?x=1&y=2"), "http://a/?x=1&y=2"},
        {"windows-1251", QString::fromUtf8("Новости"), "\xcd\xee\xe2\xee\xf1\xf2\xe8"},
        {"windows-1251", QString::fromUtf8("café"), "caf&#233;"},
        {"windows-1251", QString::fromUtf8("\xf0\x9f\x98\x80"), "&#128512;"},
        {"windows-1251", QStringLiteral("a\r\nb\nc\rd"), "a  b c d"},
        {"windows-1251", QString(QChar(0x2028)) + QChar(0x2029), "  "},
        {"windows-1251", QStringLiteral("a|b"), "a&#124;b"},
        {"windows-1251", QStringLiteral("?"), "?"},
        {"UTF-8", QString::fromUtf8("café \xf0\x9f\x98\x80"), "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {"ISO-8859-1", QString::fromUtf8("café Ж"), "caf\xe9 &#1046;"},
    };
    for (const auto& c : cases) {
        CodePage::setActive(c.codePage);
        EXPECT_EQ(fieldFromBus(c.in), c.out) << c.codePage << " " << c.in.toStdString();
    }
}

// What a web page sends is stored as text; an address is made fit for the page, and
// one that would run code there is refused.
TEST(FieldFromBus, OutsideTextIsStoredAsTextAndAddressesAreChecked) {
    const struct {
        QString in;
        std::string text, address;
    } cases[] = {
        {QStringLiteral("<img src=x onerror=\"document.title='PWNED'\">"),
         "&lt;img src=x onerror=&quot;document.title='PWNED'&quot;&gt;",
         "%3Cimg%20src=x%20onerror=%22document.title='PWNED'%22%3E"},
        {QStringLiteral("&lt;img src=x onerror=alert(1)&gt;"),
         "&amp;lt;img src=x onerror=alert(1)&amp;gt;",
         "&amp;lt;img%20src=x%20onerror=alert(1)&amp;gt;"},
        {QString::fromUtf8("http://x/?a=1&b=2 caf\xc3\xa9|\n"),
         "http://x/?a=1&amp;b=2 caf&#233;&#124; ", "http://x/?a=1&b=2%20caf&#233;&#124;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outsideFieldFromBus(c.in), c.text) << c.in.toStdString();
        EXPECT_EQ(outsideAddressFromBus(c.in), c.address) << c.in.toStdString();
    }
    for (const char* code : {"javascript:alert(1)", " \tJavaScript:alert(1)", "vbscript:msgbox(1)",
                             "data:text/html,<script>alert(1)</script>"}) {
        try {
            outsideAddressFromBus(QString::fromLatin1(code));
            ADD_FAILURE() << code << " accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("would run code in the start page"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(MessageToBus, PathsStayUtf8AndStoredTextIsDecoded) {
    EXPECT_EQ(messageToBus("Cannot create file /home/\xc3\xa9/links.htm"),
              QString::fromUtf8("Cannot create file /home/é/links.htm"));
    EXPECT_EQ(messageToBus("'\xcd\xee' is not a valid integer value"),
              QString::fromUtf8("'Но' is not a valid integer value"));
}

}  // namespace
}  // namespace mirel
