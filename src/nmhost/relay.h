#pragma once
// Hands a request to the program on the session bus; the bus starts the program when
// it is not running.
#include <QDBusConnection>
#include <QString>

#include "nmhost/framing.h"

namespace mirel::nmhost {

// Waits for the answer (the user may keep the program's dialog open a long time).
// Empty on success, otherwise the error's text.
QString relay(const Request& request, const QDBusConnection& bus, int timeoutMs = 3600 * 1000);

// Reads frames until the input ends and answers each one. A malformed message is
// answered with an error and skipped; a truncated or oversized frame is answered with
// an error and ends the reading, since the input can no longer be followed. Returns the
// exit status.
using WriteFn = std::function<void(const QByteArray& frame)>;
int serve(const ReadFn& read, const WriteFn& write,
          const std::function<QString(const Request&)>& handle);

}  // namespace mirel::nmhost
