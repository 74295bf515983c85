// The native-messaging host: any bytes on its input are answered frame by frame with
// well-formed replies, however the pipe splits them; a request that reaches the
// program says the same when written out and read again; an error text of any
// characters comes back in its reply whole, or cut short at the reply's limit.
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <variant>

#include "fuzzutil.h"
#include "nmhost/relay.h"

using namespace mirel;
using namespace mirel::nmhost;

namespace {

struct Session {
    QByteArray out;
    QList<Request> handled;
    int status = -1;
};

// What the program answers: a deletion fails with its link in the error, so error
// texts of any characters are written too.
QString answer(const Request& r) {
    return r.action == Request::Del ? QStringLiteral("handled ") + r.link : QString();
}

// Feeds `input` through serve() in pieces of `piece(offset)` bytes at most.
template <class Piece>
Session serveInPieces(std::string_view input, Piece piece) {
    Session s;
    std::size_t at = 0;
    s.status = serve(
        [&](char* buf, std::size_t n) {
            const std::size_t k = std::min({n, piece(at), input.size() - at});
            std::memcpy(buf, input.data() + at, k);
            at += k;
            return k;
        },
        [&](const QByteArray& frame) { s.out += frame; },
        [&](const Request& r) {
            s.handled.push_back(r);
            return answer(r);
        });
    return s;
}

// The replies in `out`; aborts unless it is a run of whole frames.
QList<QByteArray> replies(QByteArray out) {
    QList<QByteArray> r;
    while (!out.isEmpty()) {
        FUZZ_CHECK(out.size() >= 4);
        std::uint32_t n;
        std::memcpy(&n, out.constData(), 4);
        FUZZ_CHECK(n <= kMaxMessage && out.size() - 4 >= static_cast<qsizetype>(n));
        r.push_back(out.mid(4, n));
        out.remove(0, 4 + static_cast<qsizetype>(n));
    }
    return r;
}

QJsonObject replyObject(const QByteArray& reply) {
    // The browser reads replies as UTF-8 JSON.
    FUZZ_CHECK(QString::fromUtf8(reply).toUtf8() == reply);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &err);
    FUZZ_CHECK(err.error == QJsonParseError::NoError && doc.isObject());
    QJsonObject o = doc.object();
    FUZZ_CHECK(o.value(QLatin1String("ok")).isBool());
    if (!o.value(QLatin1String("ok")).toBool())
        FUZZ_CHECK(o.value(QLatin1String("error")).isString());
    return o;
}

bool sameRequest(const Request& a, const Request& b) {
    return a.action == b.action && a.link == b.link && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::asView(data, size);
    const Session whole = serveInPieces(input, [](std::size_t) { return std::size_t(-1); });
    FUZZ_CHECK(whole.status == 0 || whole.status == 1);

    // A pipe may hand over any number of bytes at a time.
    const Session pieces =
        serveInPieces(input, [](std::size_t at) { return std::size_t(1 + at * 7 % 5); });
    FUZZ_CHECK(pieces.status == whole.status && pieces.out == whole.out);
    FUZZ_CHECK(pieces.handled.size() == whole.handled.size());
    for (qsizetype i = 0; i < whole.handled.size(); ++i)
        FUZZ_CHECK(sameRequest(pieces.handled[i], whole.handled[i]));

    // Every request that reached the program is answered, in order; any other reply
    // is a refusal.
    qsizetype next = 0;
    for (const QByteArray& reply : replies(whole.out)) {
        const QJsonObject o = replyObject(reply);
        const bool ok = o.value(QLatin1String("ok")).toBool();
        const QString error = o.value(QLatin1String("error")).toString();
        if (!ok && !error.startsWith(QLatin1String("handled "))) continue;
        FUZZ_CHECK(next < whole.handled.size());
        const QString wanted = answer(whole.handled[next++]);
        if (ok) {
            FUZZ_CHECK(wanted.isEmpty());
        } else {
            // Whole, or cut short where an error text reaches the reply's limit.
            FUZZ_CHECK(wanted.startsWith(error) && (error == wanted || error.size() >= 4095));
        }
    }
    FUZZ_CHECK(next == whole.handled.size());

    // A request written out as the extension writes it is read as the same request.
    for (const Request& req : whole.handled) {
        static const char* const names[] = {"add", "del", "page", "saved"};
        QJsonObject o{{QLatin1String("action"), QLatin1String(names[req.action])},
                      {QLatin1String("link"), req.link}};
        if (req.action == Request::Add) o.insert(QLatin1String("text"), req.text);
        const auto again = parseRequest(QJsonDocument(o).toJson(QJsonDocument::Compact));
        const Request* back = std::get_if<Request>(&again);
        FUZZ_CHECK(back && sameRequest(*back, req));
    }
    return 0;
}
