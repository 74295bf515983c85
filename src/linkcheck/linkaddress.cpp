#include "linkcheck/linkaddress.h"

#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"
#include "platform/text.h"

namespace mirel {

QUrl linkUrl(std::string_view storedAddress) {
    const std::string plain = unescapeOutsideText(spaceTrim(storedAddress));
    return QUrl(QString::fromStdString(utf8FromStored(plain, TextUnit::Field)), QUrl::TolerantMode);
}

std::string storedAddress(const QString& address) {
    const QByteArray encoded = QUrl(address, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded);
    return escapeOutsideText(storedFromUtf8(
        std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())),
        TextUnit::Field));
}

QString statusText(const LinkStatus& s, const StatusWords& words) {
    using Problem = LinkStatus::Problem;
    if (s.kind == LinkStatus::Kind::Moved) return QString::number(s.status);
    switch (s.problem) {
        case Problem::Status:
            return QString::number(s.status);
        case Problem::Network:
            return s.error;
        case Problem::TimedOut:
            return words.timedOut;
        case Problem::RedirectLoop:
            return words.redirectLoop;
        case Problem::TooManyRedirects:
            return words.tooManyRedirects;
        case Problem::None:
            break;
    }
    return {};
}

}  // namespace mirel
