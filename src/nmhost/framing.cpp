/*
 * Turns the browser's byte stream into checked requests, and answers into frames. readFrame takes
 * one frame from the input, parseRequest makes its payload a Request or the reason for refusing
 * it, and the reply builders give JSON that encodeFrame puts behind its length. No state is kept
 * between calls: the reader's position alone links one frame to the next, so a frame has to be
 * consumed whole before the next one is read.
 */
#include "nmhost/framing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cstring>

namespace mirel::nmhost {

namespace {

// Fills n bytes unless the input ends first; returns how many it got.
std::size_t readFully(const ReadFn& read, char* buf, std::size_t n) {
    // One read may give fewer bytes than asked for, as a pipe does, so it is repeated for the
    // remainder; for a 4-byte head arriving as 1 and then 3 bytes, got goes 0, 1, 4.
    std::size_t got = 0;
    while (got < n) {
        const std::size_t k = read(buf + got, n - got);
        if (k == 0) break;
        got += k;
    }
    return got;
}

}  // namespace

Frame readFrame(const ReadFn& read) {
    Frame f;
    char head[4];
    const std::size_t h = readFully(read, head, sizeof head);
    // No byte at all is a clean end between messages, which is the status f starts with; one to
    // three bytes are a head cut short.
    if (h == 0) return f;
    if (h < sizeof head) {
        f.status = Frame::Truncated;
        return f;
    }
    std::uint32_t length;
    std::memcpy(&length, head, sizeof length);
    // Checked before the payload is sized, since a 32-bit length could otherwise ask for almost 4
    // GB. A length of exactly kMaxMessage passes.
    if (length > kMaxMessage) {
        f.status = Frame::Oversized;
        return f;
    }
    f.payload.resize(static_cast<qsizetype>(length));
    if (readFully(read, f.payload.data(), length) < length) {
        f.status = Frame::Truncated;
        f.payload.clear();
        return f;
    }
    f.status = Frame::Message;
    return f;
}

QByteArray encodeFrame(const QByteArray& json) {
    // The limit is not checked here: the caller keeps json within kMaxMessage.
    const auto length = static_cast<std::uint32_t>(json.size());
    QByteArray out(reinterpret_cast<const char*>(&length), sizeof length);
    return out + json;
}

namespace {

// Whether any key or string anywhere in the value holds U+0000.
bool holdsNul(const QJsonValue& v) {
    if (v.isString()) return v.toString().contains(QChar(0));
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        return std::any_of(a.begin(), a.end(), [](const QJsonValue& e) { return holdsNul(e); });
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().contains(QChar(0)) || holdsNul(it.value())) return true;
    }
    return false;
}

}  // namespace

std::variant<Request, QString> parseRequest(const QByteArray& payload) {
    // A string cut at a NUL on the way to the bus would name another link ("a\0b"
    // deleting "a"): such a message is refused whole.
    if (payload.contains('\0')) return QStringLiteral("Malformed message: it holds a NUL byte");
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &err);
    if (err.error != QJsonParseError::NoError)
        return QStringLiteral("Malformed message: ") + err.errorString();
    if (!doc.isObject()) return QStringLiteral("Malformed message: not an object");
    const QJsonObject o = doc.object();
    if (holdsNul(o))
        return QStringLiteral("Malformed message: a string in it holds a NUL character");
    Request r;
    const QJsonValue action = o.value(QLatin1String("action"));
    if (action == QLatin1String("add"))
        r.action = Request::Add;
    else if (action == QLatin1String("del"))
        r.action = Request::Del;
    else if (action == QLatin1String("page"))
        r.action = Request::Page;
    else if (action == QLatin1String("saved"))
        r.action = Request::Saved;
    else
        return QStringLiteral("Unknown action");
    // Leaves before the link is looked at, as a page request needs none.
    if (r.action == Request::Page) return r;
    const QJsonValue link = o.value(QLatin1String("link"));
    if (!link.isString()) return QStringLiteral("Malformed message: \"link\" must be a string");
    r.link = link.toString();
    // A missing "text" is undefined and passes, ending up as an empty string, while a null is
    // refused like a number. For the other actions it is checked but not kept.
    const QJsonValue text = o.value(QLatin1String("text"));
    if (!text.isUndefined() && !text.isString())
        return QStringLiteral("Malformed message: \"text\" must be a string");
    if (r.action == Request::Add) r.text = text.toString();
    return r;
}

QByteArray okReply() { return QByteArrayLiteral("{\"ok\":true}"); }

QByteArray okReply(const char* key, unsigned count) {
    QJsonObject o{{QLatin1String("ok"), true}, {QLatin1String(key), static_cast<qint64>(count)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Even if each of the 4096 units were escaped to six bytes, the text would take 24,576 bytes, far
// below the limit.
QByteArray errorReply(const QString& text) {
    // The browser refuses replies over the limit; an error text never needs that much.
    QJsonObject o{{QLatin1String("ok"), false}, {QLatin1String("error"), text.left(4096)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace mirel::nmhost
