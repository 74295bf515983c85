#pragma once
// The session bus reads its activation files when it starts: one written later (a
// portable copy's first start) counts only after the bus is told to read them again.
#include <QDBusConnection>
#include <QString>

namespace mirel {

// Asks the bus to read its configuration and activation files again (ReloadConfig).
// False, with the bus's reason in `why`, when it would not.
bool reloadBusConfiguration(const QDBusConnection& bus, QString* why);

// What a user is told when the bus would not: the browser's links reach this copy
// after the next login.
QString activationDelayedNotice(const QString& why);

}  // namespace mirel
