#pragma once
// One HTTP or HTTPS request with bounds of its own: it ends within its time from
// start() on, the answer's status line and headers within a size, and no more of its
// body is read than asked for, so nothing one server sends, or fails to send, costs
// more than that, nor touches any other request. Each request has its connection of
// its own ("Connection: close"). Runs on the event loop of the thread that owns it;
// nothing goes out before start().
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <utility>

class QTcpSocket;
class QTimer;

namespace mirel {

struct RequestBounds {
    int totalMs = 10000;                // from start() to the end of the answer
    qsizetype headerBytes = 64 * 1024;  // the status line and the header fields
    qsizetype bodyBytes = 0;            // read at most; 0: the answer ends with its headers
    // A longer body is cut at bodyBytes and the answer taken (`cut`), rather than
    // TooLarge: for a page whose first part is all that is looked at.
    bool cutBody = false;
};

struct HttpAnswer {
    enum class Outcome {
        Answered,  // status and headers (and the body asked for) are here
        TimedOut,  // the time ran out first
        TooLarge,  // the headers, or the body asked for, are larger than allowed
        Failed,    // no answer: the connection failed, or what came was no HTTP
    };
    Outcome outcome = Outcome::Failed;
    bool reached = false;  // the request went out to the server
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;  // as the server sent them
    QByteArray body;
    bool cut = false;  // the body is the first bodyBytes of a longer one (cutBody)
    QString error;     // why, for TooLarge and Failed
    // The first header of that name, in any letter case; empty when none.
    QByteArray header(const QByteArray& name) const;
};

class BoundedRequest : public QObject {
    Q_OBJECT
public:
    // `method` is HEAD or GET. `systemProxy` false: straight to the server, whatever
    // the application's proxy says.
    BoundedRequest(QUrl url, QByteArray method, const QByteArray& userAgent, RequestBounds bounds,
                   bool systemProxy = true, QObject* parent = nullptr);
    ~BoundedRequest() override;

    const QUrl& url() const { return url_; }
    const HttpAnswer& answer() const { return answer_; }

    // Only http and https with a host are asked for; anything else finishes Failed.
    void start();
    // Ends the request at once; finished() does not follow.
    void abort();

signals:
    // Once, when the answer is complete or the request has ended without one.
    void finished();

private:
    void send();
    void readSome();
    void closed();
    void failed();
    // Reads the header block once it is all there; false while it is still coming.
    bool takeHeaders();
    // Takes what the body asked for from the buffer; true when it is complete.
    bool takeBody(bool closedByServer);
    void end(HttpAnswer::Outcome outcome, const QString& error = {});

    QUrl url_;
    QByteArray method_;
    QByteArray userAgent_;
    RequestBounds bounds_;
    bool systemProxy_;
    std::unique_ptr<QTcpSocket> socket_;
    QTimer* timer_ = nullptr;
    HttpAnswer answer_;
    QByteArray buffer_;
    bool inBody_ = false;
    bool chunked_ = false;
    qint64 length_ = -1;  // Content-Length, -1 when none
    bool done_ = false;
};

// Ends every request held as a key of `requests` (a QHash) at once, without their
// finished(), and empties it: deleted `now` (from a destructor), or else once the
// event loop has left them (from one of their own slots).
template <class Table>
void abortAll(Table& requests, bool now) {
    const Table held = std::exchange(requests, Table());
    for (auto it = held.begin(); it != held.end(); ++it) {
        it.key()->abort();
        if (now)
            delete it.key();
        else
            it.key()->deleteLater();
    }
}

}  // namespace mirel
