// Text on the bus, under each code page the settings may name: a field from the bus
// never splits a line, and shown again and stored again it is the same bytes; stored
// text that the code page reads cleanly comes back the same through the window and
// the bus; shown text is what was sent, line breaks as spaces.
#include <QString>
#include <string_view>

#include "automation/bustext.h"
#include "fuzzutil.h"
#include "platform/codepage.h"
#include "platform/storedtext.h"

using namespace mirel;

namespace {

QString toQString(const std::u16string& u) {
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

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

// The window's view of a stored field, sent back over the bus.
std::string throughTheWindow(const std::string& stored, const CodePage& cp) {
    return fieldFromBus(toQString(shownFromStored(stored, TextUnit::Field, cp)));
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
        FUZZ_CHECK(throughTheWindow(stored, cp) == stored);
        if (wellFormed(sent) && !sent.contains(QLatin1String("&#"))) {
            QString expected = sent;
            for (QChar& c : expected)
                if (isLineBreak(c.unicode())) c = u' ';
            FUZZ_CHECK(toQString(shownFromStored(stored, TextUnit::Field, cp)) == expected);
        }

        // Bytes from a file: where the code page reads them cleanly and they hold one
        // field, the window and the bus hand them back unchanged.
        const std::u16string read = cp.toUtf16(bytes);
        bool oneField = cp.fromUtf16(read) == bytes;
        for (const char16_t c : read) oneField = oneField && !isLineBreak(c) && c != u'|';
        if (oneField) FUZZ_CHECK(throughTheWindow(std::string(bytes), cp) == bytes);

        (void)messageToBus(std::string(bytes));
    }
    return 0;
}
