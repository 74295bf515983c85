#include "automation/bustext.h"

#include <QByteArray>

#include "platform/codepage.h"

namespace mirel {

namespace {

bool isLineBreak(char32_t c) {
    return c == U'\r' || c == U'\n' || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string fieldFromBus(const QString& text) {
    const CodePage& cp = CodePage::active();
    const std::u16string_view all(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<std::size_t>(text.size()));
    std::string out;
    out.reserve(all.size());
    for (std::size_t i = 0; i < all.size();) {
        std::size_t n = 1;
        char32_t c = all[i];
        if (QChar::isHighSurrogate(all[i]) && i + 1 < all.size() &&
            QChar::isLowSurrogate(all[i + 1])) {
            c = QChar::surrogateToUcs4(all[i], all[i + 1]);
            n = 2;
        }
        const std::u16string_view unit = all.substr(i, n);
        i += n;
        if (isLineBreak(c)) {
            out += ' ';
        } else if (c == U'|') {
            out += "&#124;";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The code page holds the character when it comes back unchanged.
            std::string bytes = cp.fromUtf16(unit);
            if (!bytes.empty() && cp.toUtf16(bytes) == unit)
                out += bytes;
            else
                out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        }
    }
    return out;
}

QString messageToBus(const std::string& message) {
    const QByteArray b(message.data(), static_cast<qsizetype>(message.size()));
    const QString s = QString::fromUtf8(b);
    if (s.toUtf8() == b) return s;
    const std::u16string u = CodePage::active().toUtf16(message);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

}  // namespace mirel
