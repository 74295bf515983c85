/*
 * Answers the browser's frames one at a time, and carries adding and deleting over the session
 * bus. serve reads a frame, parses it and gives the request to its handler, then writes what the
 * Outcome holds; relay is such a handler's way to the program. Both block, so replies leave in the
 * order of the requests, and a dialog left open in the program holds up the requests behind it
 * until the timeout.
 */
#include "nmhost/relay.h"

#include <QDBusMessage>

#include "automation/busnames.h"

namespace mirel::nmhost {

namespace {

// Whole minutes from two minutes up, else seconds rounded up, so that a short wait never reads as
// 0: 300000 gives "5 minutes", 1500 gives "2 seconds".
QString waited(int ms) {
    if (ms >= 120000) return QStringLiteral("%1 minutes").arg(ms / 60000);
    const int s = (ms + 999) / 1000;
    return s == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(s);
}

}  // namespace

Outcome relay(const Request& request, const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected()) return QStringLiteral("No session bus");
    // The counted calls say whether the user stored the link or cancelled.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
        QString::fromLatin1(kInterfaceName),
        request.action == Request::Add ? QStringLiteral("AddLinkCounted")
                                       : QStringLiteral("DelLinkCounted"));
    call << request.link;
    // The text goes along even when empty, so the add call has two arguments in every case and the
    // delete call one.
    if (request.action == Request::Add) call << request.text;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
            name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            return QStringLiteral(
                       "Tabrook did not answer within %1. Its window may be waiting for you "
                       "behind other windows: finish or cancel its dialog there (a link you "
                       "confirm there is added), then try again here if you need to.")
                .arg(waited(timeoutMs));
        return reply.errorMessage();
    }
    Outcome outcome;
    const QList<QVariant> args = reply.arguments();
    // A reply without arguments leaves count unset, which serve answers with a plain ok; a count
    // of 0 is still reported as a number.
    if (!args.isEmpty()) outcome.count = args.first().toUInt();
    return outcome;
}

int serve(const ReadFn& read, const WriteFn& write,
          const std::function<Outcome(const Request&)>& handle) {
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
            // The refused frame was read to its end, so the next read starts at a new length and
            // the loop can go on.
            continue;
        }
        const Request& request = std::get<Request>(parsed);
        const Outcome outcome = handle(request);
        // Replies win over an error, and an error over a count. Ready replies are written as they
        // are, one frame each, in order.
        if (!outcome.replies.empty()) {
            for (const QByteArray& reply : outcome.replies) write(encodeFrame(reply));
        } else if (!outcome.error.isEmpty())
            write(encodeFrame(errorReply(outcome.error)));
        else if (outcome.count)
            write(encodeFrame(
                okReply(request.action == Request::Add ? "added" : "deleted", *outcome.count)));
        else
            write(encodeFrame(okReply()));
    }
}

}  // namespace mirel::nmhost
