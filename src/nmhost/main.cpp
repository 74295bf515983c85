// mirel-native-host: started by the browser for the extension's context-menu items;
// relays each message to the program on the session bus.
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <cerrno>

#include "nmhost/relay.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the browser's arguments are not needed
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const auto read = [](char* buf, std::size_t n) -> std::size_t {
        for (;;) {
            const ssize_t k = ::read(STDIN_FILENO, buf, n);
            if (k >= 0) return static_cast<std::size_t>(k);
            if (errno != EINTR) return 0;
        }
    };
    const auto write = [](const QByteArray& frame) {
        const char* p = frame.constData();
        std::size_t left = static_cast<std::size_t>(frame.size());
        while (left > 0) {
            const ssize_t k = ::write(STDOUT_FILENO, p, left);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) return;
            p += k;
            left -= static_cast<std::size_t>(k);
        }
    };
    return mirel::nmhost::serve(
        read, write, [&](const mirel::nmhost::Request& r) { return mirel::nmhost::relay(r, bus); });
}
