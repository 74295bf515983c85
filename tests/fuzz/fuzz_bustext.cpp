// Text on the bus, under each code page the settings may name: a field from the bus
// never splits a line, and the window shows what was sent (line breaks as spaces);
// shown by the window and stored again, from the window or from the bus, it is the
// same bytes, and so is any stored text that the code page reads cleanly.
#include <QString>
#include <string_view>

#include "automation/bustext.h"
#include "fuzzutil.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "ui/uitext.h"

using namespace mirel;

namespace {

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; }

bool wellFormed(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return false;
    }
    return true;
}

// A stored field as the window shows it, stored again by the window and by the bus.
bool comesBack(const std::string& stored) {
    const QString shown = fieldToQ(stored);
    return fieldFromQ(shown) == stored && fieldFromBus(shown) == stored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asView(data, size);
    // The same bytes as UTF-16 from the bus, low byte first.
    QString sent(static_cast<qsizetype>(size / 2), QChar());
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sent[static_cast<qsizetype>(i / 2)] =
            QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    for (const std::string& name : fuzz::storedCodePages()) {
        CodePage::setActive(name);
        const CodePage& cp = CodePage::active();

        const std::string stored = fieldFromBus(sent);
        FUZZ_CHECK(stored.find_first_of("|\r\n") == std::string::npos);
        FUZZ_CHECK(comesBack(stored));
        if (wellFormed(sent) && !sent.contains(QLatin1String("&#"))) {
            QString expected = sent;
            for (QChar& c : expected)
                if (isLineBreak(c.unicode())) c = u' ';
            FUZZ_CHECK(fieldToQ(stored) == expected);
        }

        // Bytes from a file: where the code page reads them cleanly and they hold one
        // field, the window and the bus hand them back unchanged.
        const std::u16string read = cp.toUtf16(bytes);
        bool oneField = cp.fromUtf16(read) == bytes;
        for (const char16_t c : read) oneField = oneField && !isLineBreak(c) && c != u'|';
        if (oneField) FUZZ_CHECK(comesBack(std::string(bytes)));

        (void)messageToBus(std::string(bytes));
    }
    return 0;
}
