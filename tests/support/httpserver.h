#pragma once
// A small HTTP server on 127.0.0.1 for the link check's tests, answering each request
// by its method and path as the test says. Header only: just the test programs that
// use it link Qt Network. Nothing is ever sent anywhere but the loopback address.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <functional>

namespace mirel::test {

// Runs the event loop (where the servers answer) until `done` holds; a minute at most,
// so a broken check fails instead of hanging.
inline bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

class HttpServer : public QObject {
public:
    struct Answer {
        Answer(int s = 200, QByteArray l = {}, bool h = false)  // NOLINT: {404} reads well
            : status(s), location(std::move(l)), hold(h) {}
        int status;
        QByteArray location;  // a Location header when not empty
        bool hold;            // no answer until release(), if ever
    };
    // Answers by method ("HEAD", "GET") and path ("/ok"); the default answers 200.
    std::function<Answer(const QByteArray& method, const QByteArray& path)> route;

    struct Request {
        QByteArray method, path, userAgent;
    };
    QList<Request> requests;
    int open = 0;     // requests without an answer yet
    int maxOpen = 0;  // the most there ever were at once

    HttpServer() {
        server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    ~HttpServer() override {
        for (const QPointer<QTcpSocket>& s : held_)
            if (s) s->abort();
    }

    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    int count(const QByteArray& method, const QByteArray& path) const {
        int n = 0;
        for (const Request& r : requests) n += r.method == method && r.path == path;
        return n;
    }
    // Answers every held request with 200.
    void release() {
        const auto held = held_;
        held_.clear();
        for (const QPointer<QTcpSocket>& s : held)
            if (s) respond(s, s->property("method").toByteArray(), {200, {}, false});
    }
    int held() const {
        int n = 0;
        for (const QPointer<QTcpSocket>& s : held_)
            n += s && s->state() == QAbstractSocket::ConnectedState;
        return n;
    }

    // A port on 127.0.0.1 where nothing listens: connections are refused.
    static quint16 closedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    void accept() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
                if (s->property("waiting").toBool()) {
                    s->setProperty("waiting", false);
                    --open;
                }
                buffers_.remove(s);
                s->deleteLater();
            });
        }
    }

    void read(QTcpSocket* s) {
        QByteArray& buf = buffers_[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0 || s->property("seen").toBool()) return;
        s->setProperty("seen", true);
        const QList<QByteArray> lines = buf.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request r{first.value(0), first.value(1), {}};
        for (const QByteArray& l : lines)
            if (l.toLower().startsWith("user-agent:")) r.userAgent = l.mid(11).trimmed();
        buffers_.remove(s);
        requests.push_back(r);
        s->setProperty("method", r.method);
        s->setProperty("waiting", true);
        maxOpen = std::max(maxOpen, ++open);
        const Answer a = route ? route(r.method, r.path) : Answer{};
        if (a.hold) {
            held_.push_back(s);
            return;
        }
        respond(s, r.method, a);
    }

    void respond(QTcpSocket* s, const QByteArray& method, const Answer& a) {
        if (s->property("waiting").toBool()) {
            s->setProperty("waiting", false);
            --open;
        }
        const QByteArray body = "<html><body>page</body></html>";
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        out += "Content-Type: text/html\r\nConnection: close\r\n";
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        if (!a.location.isEmpty()) out += "Location: " + a.location + "\r\n";
        out += "\r\n";
        if (method != "HEAD") out += body;
        s->write(out);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QPointer<QTcpSocket>> held_;
};

}  // namespace mirel::test
