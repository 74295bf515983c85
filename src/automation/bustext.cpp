#include "automation/bustext.h"

#include <QByteArray>

#include "platform/codepage.h"
#include "platform/storedtext.h"

namespace mirel {

std::string fieldFromBus(const QString& text) {
    return storedFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())),
                           TextUnit::Field);
}

QString messageToBus(const std::string& message) {
    const QByteArray b(message.data(), static_cast<qsizetype>(message.size()));
    const QString s = QString::fromUtf8(b);
    if (s.toUtf8() == b) return s;
    const std::u16string u = CodePage::active().toUtf16(message);
    // Not QString::fromUtf16, which takes a leading U+FEFF or U+FFFE for a byte order mark.
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

}  // namespace mirel
