#include "automation/bustext.h"

#include <QByteArray>

#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidedoor.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"

namespace mirel {

namespace {

std::u16string_view utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::string fieldFromBus(const QString& text) {
    return storedFromUtf16(utf16(text), TextUnit::Field);
}

std::string outsideFieldFromBus(const QString& text) {
    return storedFromOutside(utf16(text), TextUnit::Field);
}

std::string outsideAddressToDelete(const QString& address) {
    return throughDoor(Door::Bus, utf16(address)).stored;
}

std::string outsideAddressFromBus(const QString& address) {
    DoorAddress a = throughDoor(Door::Bus, utf16(address));
    if (a.runsCode)
        throw Error("Refused: the address " + addressStart(a.stored) +
                    " would run code in the start page. Such a link can only be typed in "
                    "Tabrook's own window.");
    return std::move(a.stored);
}

QString messageToBus(const std::string& message) {
    const QByteArray b(message.data(), static_cast<qsizetype>(message.size()));
    QString s = QString::fromUtf8(b);
    if (s.toUtf8() == b) return s;
    const std::u16string u = CodePage::active().toUtf16(message);
    // Not QString::fromUtf16, which takes a leading U+FEFF or U+FFFE for a byte order mark.
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

}  // namespace mirel
