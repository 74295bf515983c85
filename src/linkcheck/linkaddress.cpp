#include "linkcheck/linkaddress.h"

#include "platform/codepage/outsidedoor.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"
#include "platform/text.h"

namespace mirel {

QUrl linkUrl(std::string_view storedAddress) {
    const std::string plain = unescapeOutsideText(spaceTrim(storedAddress));
    return QUrl(QString::fromStdString(utf8FromStored(plain, TextUnit::Field)), QUrl::TolerantMode);
}

std::string storedAddress(const QString& address) {
    const QString encoded =
        QString::fromLatin1(QUrl(address, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded));
    return throughDoor(Door::LinkCheck,
                       std::u16string_view(reinterpret_cast<const char16_t*>(encoded.utf16()),
                                           static_cast<std::size_t>(encoded.size())))
        .stored;
}

bool replaceable(const LinkStatus& s) {
    if (s.kind != LinkStatus::Kind::Moved || s.newAddress.isEmpty()) return false;
    const QUrl url(s.newAddress, QUrl::StrictMode);
    return LinkChecker::checkable(url) && !runsCode(storedAddress(s.newAddress));
}

QString statusText(const LinkStatus& s, const StatusWords& words) {
    using Problem = LinkStatus::Problem;
    if (s.kind == LinkStatus::Kind::Moved || s.kind == LinkStatus::Kind::MovedAway)
        return QString::number(s.status);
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
        case Problem::NotWeb:
            return words.notWeb;
        case Problem::NotAsked:
            return words.notAsked.arg(s.host, s.error);
        case Problem::None:
            break;
    }
    return {};
}

}  // namespace mirel
