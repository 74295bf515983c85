#pragma once
// A server that misbehaves, for the link check's tests: on an address of 127.0.0.0/8
// of its own (a host of its own for the check), it answers each request by its path
// in one of the ways a hostile or broken server does. Nothing is ever sent anywhere but
// the loopback addresses. Header only, like httpserver.h.
#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace mirel::test {

class HostileServer : public QObject {
public:
    // What it does for a path: send `bytes`, then keep sending `endless` (if not
    // empty) as fast as the connection takes it, or one byte of it every `dripMs`.
    struct Answer {
        QByteArray bytes;
        QByteArray endless;
        int dripMs = 0;
    };
    std::function<Answer(const QByteArray& path)> route;
    int requests = 0;

    // `host`: 127.0.0.2, 127.0.0.3, ...
    explicit HostileServer(const QString& host) {
        server_.listen(QHostAddress(host), 0);
        host_ = host;
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    ~HostileServer() override {
        for (const QPointer<QTcpSocket>& s : sockets_)
            if (s) s->abort();
    }
    bool listening() const { return server_.isListening(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://%1:%2%3").arg(host_).arg(server_.serverPort()).arg(path);
    }

    // Endless header lines; a body that never ends; a byte at a time; a redirect.
    static Answer endlessHeaders() {
        return {"HTTP/1.1 200 OK\r\n", "X-Filler: " + QByteArray(200, 'x') + "\r\n", 0};
    }
    static Answer hugeBody(int status) {
        return {
            "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 100000000000\r\n\r\n",
            QByteArray(64 * 1024, 'b'), 0};
    }
    static Answer drip() { return {"HTTP/1.1 200 OK\r\n", "X", 200}; }
    // A whole answer with a body, as a plain server sends one.
    static Answer reply(int status, const QByteArray& body, const QByteArray& type = "text/html") {
        return {"HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body,
                {},
                0};
    }
    static Answer redirect(const QByteArray& location) {
        return {"HTTP/1.1 302 Found\r\nLocation: " + location +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                {},
                0};
    }

private:
    void accept() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            sockets_.push_back(s);
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }
    void read(QTcpSocket* s) {
        QByteArray buf = s->property("buf").toByteArray() + s->readAll();
        s->setProperty("buf", buf);
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0 || s->property("seen").toBool()) return;
        s->setProperty("seen", true);
        ++requests;
        const QByteArray path = buf.left(buf.indexOf('\n')).split(' ').value(1);
        const Answer a = route ? route(path) : Answer{"HTTP/1.1 200 OK\r\n\r\n", {}, 0};
        s->write(a.bytes);
        if (a.endless.isEmpty()) {
            s->disconnectFromHost();
            return;
        }
        if (a.dripMs > 0) {
            auto* timer = new QTimer(s);
            QObject::connect(timer, &QTimer::timeout, s, [s, a] { s->write(a.endless.left(1)); });
            timer->start(a.dripMs);
            return;
        }
        // As fast as the connection takes it: more whenever what was written has gone.
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [s, a] {
            if (s->bytesToWrite() < 4 * a.endless.size()) s->write(a.endless);
        });
        for (int i = 0; i < 4; ++i) s->write(a.endless);
    }

    QTcpServer server_;
    QString host_;
    QList<QPointer<QTcpSocket>> sockets_;
};

}  // namespace mirel::test
