// mirel-native-host: started by the browser for the extension. Adding and deleting a
// link go to the program on the session bus; the page for a new tab and where an
// address is kept are read from the program folder's files, without the program.
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <cerrno>
#include <optional>

#include "nmhost/answers.h"
#include "nmhost/relay.h"
#include "platform/folder/progfolder.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the browser's arguments are not needed
    // The bus only for what goes to the program: a new tab never waits for it.
    std::optional<QDBusConnection> bus;
    const std::string folder = mirel::chooseProgramFolder(mirel::executableFolder()).folder;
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
    return mirel::nmhost::serve(read, write, [&](const mirel::nmhost::Request& r) {
        using mirel::nmhost::Request;
        mirel::nmhost::Outcome o;
        switch (r.action) {
            case Request::Page:
                o.replies = mirel::nmhost::pageReplies(folder);
                return o;
            case Request::Saved:
                o.replies = {mirel::nmhost::savedReply(folder, r.link)};
                return o;
            case Request::Add:
            case Request::Del:
                break;
        }
        if (!bus) bus = QDBusConnection::sessionBus();
        return mirel::nmhost::relay(r, *bus);
    });
}
