#include <gtest/gtest.h>

#include "automation/bustext.h"
#include "platform/codepage.h"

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

TEST(MessageToBus, PathsStayUtf8AndStoredTextIsDecoded) {
    EXPECT_EQ(messageToBus("Cannot create file /home/\xc3\xa9/links.htm"),
              QString::fromUtf8("Cannot create file /home/é/links.htm"));
    EXPECT_EQ(messageToBus("'\xcd\xee' is not a valid integer value"),
              QString::fromUtf8("'Но' is not a valid integer value"));
}

}  // namespace
}  // namespace mirel
