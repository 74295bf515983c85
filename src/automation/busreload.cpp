#include "automation/busreload.h"

#include <QDBusMessage>

namespace mirel {

bool reloadBusConfiguration(const QDBusConnection& bus, QString* why) {
    if (!bus.isConnected()) {
        if (why) *why = QStringLiteral("no session bus");
        return false;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
    const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (why) *why = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return false;
    }
    return true;
}

QString activationDelayedNotice(const QString& why) {
    return QStringLiteral(
               "the session bus did not read the new activation file (%1): links from the "
               "browser reach this copy after the next login")
        .arg(why);
}

}  // namespace mirel
