#include "app/instance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdlib>
#include <memory>

#include "automation/singleinstance.h"

namespace mirel {

bool windowHoldsFolder(const std::string& folder) {
    // Without a session bus there is no running program to ask (and none to be asked
    // to start one on the fly).
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    // The bus wants an application object; a command-line job has none of its own.
    std::unique_ptr<QCoreApplication> app;
    static int argc = 1;
    static char name[] = "mirel";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const auto reply = bus.interface()->isServiceRegistered(SingleInstance::busNameFor(folder));
    return reply.isValid() && reply.value();
}

}  // namespace mirel
