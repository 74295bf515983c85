#include "nmhost/relay.h"

#include <QDBusMessage>

#include "automation/busnames.h"

namespace mirel::nmhost {

QString relay(const Request& request, const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected()) return QStringLiteral("No session bus");
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
        QString::fromLatin1(kInterfaceName),
        request.action == Request::Add ? QStringLiteral("AddLink") : QStringLiteral("DelLink"));
    call << request.link;
    if (request.action == Request::Add) call << request.text;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) return reply.errorMessage();
    return QString();
}

int serve(const ReadFn& read, const WriteFn& write,
          const std::function<QString(const Request&)>& handle) {
    for (;;) {
        const Frame f = readFrame(read);
        switch (f.status) {
            case Frame::End:
                return 0;
            case Frame::Truncated:
                write(encodeFrame(errorReply(QStringLiteral("Truncated message"))));
                return 1;
            case Frame::Oversized:
                write(encodeFrame(errorReply(QStringLiteral("Message longer than 1 MB"))));
                return 1;
            case Frame::Message:
                break;
        }
        const auto parsed = parseRequest(f.payload);
        if (const QString* why = std::get_if<QString>(&parsed)) {
            write(encodeFrame(errorReply(*why)));
            continue;
        }
        const QString error = handle(std::get<Request>(parsed));
        write(encodeFrame(error.isEmpty() ? okReply() : errorReply(error)));
    }
}

}  // namespace mirel::nmhost
