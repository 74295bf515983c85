#include "linkcheck/boundedrequest.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace mirel {

namespace {

// What the socket keeps of what it read and nobody took yet: the request takes it in
// pieces of this size, so a server that sends without end fills no memory.
constexpr qint64 kReadPiece = 16 * 1024;
// A line of the chunked body's framing longer than this is no framing.
constexpr qsizetype kChunkLineBytes = 1024;

QString kib(qsizetype bytes) {
    return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

// The header block's end: after "\r\n\r\n" (or "\n\n", which servers send too).
qsizetype headerEnd(const QByteArray& b) {
    const qsizetype crlf = b.indexOf("\r\n\r\n");
    const qsizetype lf = b.indexOf("\n\n");
    if (crlf < 0) return lf < 0 ? -1 : lf + 2;
    if (lf < 0 || crlf + 2 < lf) return crlf + 4;
    return lf + 2;
}

}  // namespace

QByteArray HttpAnswer::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

BoundedRequest::BoundedRequest(QUrl url, QByteArray method, const QByteArray& userAgent,
                               RequestBounds bounds, bool systemProxy, QObject* parent)
    : QObject(parent), url_(std::move(url)), method_(std::move(method)), userAgent_(userAgent),
      bounds_(bounds), systemProxy_(systemProxy) {}

BoundedRequest::~BoundedRequest() {
    done_ = true;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void BoundedRequest::start() {
    const QString scheme = url_.scheme().toLower();
    const bool https = scheme == QLatin1String("https");
    if ((!https && scheme != QLatin1String("http")) || url_.host().isEmpty()) {
        // Told from the event loop, as every other end is.
        QMetaObject::invokeMethod(
            this, [this] { end(HttpAnswer::Outcome::Failed, QStringLiteral("not a web address")); },
            Qt::QueuedConnection);
        return;
    }
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { end(HttpAnswer::Outcome::TimedOut); });
    timer_->start(bounds_.totalMs);

    QSslSocket* tls = https ? new QSslSocket : nullptr;
    socket_.reset(tls ? tls : new QTcpSocket);
    if (!systemProxy_) socket_->setProxy(QNetworkProxy::NoProxy);
    // Qt reads no more from the system than this while nobody takes it.
    socket_->setReadBufferSize(kReadPiece);
    connect(socket_.get(), &QTcpSocket::readyRead, this, &BoundedRequest::readSome);
    connect(socket_.get(), &QTcpSocket::disconnected, this, &BoundedRequest::closed);
    connect(socket_.get(), &QTcpSocket::errorOccurred, this, &BoundedRequest::failed);
    const quint16 port = static_cast<quint16>(url_.port(https ? 443 : 80));
    if (tls) {
        connect(tls, &QSslSocket::encrypted, this, &BoundedRequest::send);
        tls->connectToHostEncrypted(url_.host(QUrl::EncodeUnicode), port);
    } else {
        connect(socket_.get(), &QTcpSocket::connected, this, &BoundedRequest::send);
        socket_->connectToHost(url_.host(QUrl::EncodeUnicode), port);
    }
}

void BoundedRequest::abort() {
    done_ = true;
    if (timer_) timer_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void BoundedRequest::send() {
    QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url_.hasQuery()) target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url_.host(QUrl::EncodeUnicode).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    const int defaultPort = url_.scheme().toLower() == QLatin1String("https") ? 443 : 80;
    if (url_.port(defaultPort) != defaultPort) host += ':' + QByteArray::number(url_.port());
    QByteArray request = method_ + ' ' + target + " HTTP/1.1\r\nHost: " + host +
                         "\r\nUser-Agent: " + userAgent_ +
                         "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    answer_.reached = true;
    socket_->write(request);
}

void BoundedRequest::readSome() {
    while (!done_ && socket_->bytesAvailable() > 0) {
        buffer_ += socket_->read(kReadPiece);
        if (!inBody_) {
            if (!takeHeaders()) {
                if (!done_ && buffer_.size() > bounds_.headerBytes)
                    end(HttpAnswer::Outcome::TooLarge,
                        QStringLiteral("the server's headers are larger than %1")
                            .arg(kib(bounds_.headerBytes)));
                continue;
            }
            if (done_) return;
        }
        if (takeBody(false)) return end(HttpAnswer::Outcome::Answered);
    }
}

bool BoundedRequest::takeHeaders() {
    for (;;) {
        const qsizetype endAt = headerEnd(buffer_);
        if (endAt < 0) return false;
        if (endAt > bounds_.headerBytes) {
            end(HttpAnswer::Outcome::TooLarge,
                QStringLiteral("the server's headers are larger than %1")
                    .arg(kib(bounds_.headerBytes)));
            return true;
        }
        const QList<QByteArray> lines = buffer_.left(endAt).split('\n');
        buffer_.remove(0, endAt);
        const QByteArray statusLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        const int status = parts.value(1).toInt(&ok);
        if (!statusLine.startsWith("HTTP/") || !ok || status < 100 || status > 999) {
            end(HttpAnswer::Outcome::Failed, QStringLiteral("the server's answer is no HTTP"));
            return true;
        }
        // An interim answer (100 Continue, 103 Early Hints): the real one follows.
        if (status < 200 && status != 101) continue;
        answer_.status = status;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            answer_.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        inBody_ = true;
        chunked_ = answer_.header("Transfer-Encoding").toLower().contains("chunked");
        bool lengthOk = false;
        length_ = answer_.header("Content-Length").toLongLong(&lengthOk);
        if (!lengthOk || length_ < 0) length_ = -1;
        if (chunked_) length_ = 0;  // the first size line comes next
        if (bounds_.bodyBytes > 0 && !chunked_ && length_ > bounds_.bodyBytes && !bounds_.cutBody)
            end(HttpAnswer::Outcome::TooLarge,
                QStringLiteral("the answer is larger than %1").arg(kib(bounds_.bodyBytes)));
        return true;
    }
}

bool BoundedRequest::takeBody(bool closedByServer) {
    // The status is all a HEAD, a body not asked for or an answer without one is for.
    if (bounds_.bodyBytes == 0 || method_ == "HEAD" || answer_.status == 204 ||
        answer_.status == 304)
        return true;
    auto tooLarge = [this] {
        if (bounds_.cutBody) {
            answer_.body.truncate(bounds_.bodyBytes);
            answer_.cut = true;
            end(HttpAnswer::Outcome::Answered);
        } else {
            end(HttpAnswer::Outcome::TooLarge,
                QStringLiteral("the answer is larger than %1").arg(kib(bounds_.bodyBytes)));
        }
        return false;
    };
    if (!chunked_) {
        answer_.body += buffer_;
        buffer_.clear();
        if (answer_.body.size() > bounds_.bodyBytes) return tooLarge();
        if (length_ >= 0 && answer_.body.size() >= length_) {
            answer_.body.truncate(length_);
            return true;
        }
        return closedByServer && length_ < 0;
    }
    // Chunked: a size line in hexadecimal, that many bytes and a line end, until a
    // chunk of size 0 and the trailer lines.
    for (;;) {
        if (length_ == -2) {  // the trailers, to an empty line
            const qsizetype nl = buffer_.indexOf('\n');
            if (nl < 0) return buffer_.size() > kChunkLineBytes ? tooLarge() : closedByServer;
            const bool last = buffer_.left(nl).trimmed().isEmpty();
            buffer_.remove(0, nl + 1);
            if (last) return true;
            continue;
        }
        if (length_ <= 0) {  // a size line (after the line end of the chunk before)
            const qsizetype nl = buffer_.indexOf('\n');
            if (nl < 0) {
                if (buffer_.size() > kChunkLineBytes) {
                    end(HttpAnswer::Outcome::Failed,
                        QStringLiteral("the server's answer is no HTTP"));
                    return false;
                }
                return false;
            }
            QByteArray line = buffer_.left(nl).trimmed();
            buffer_.remove(0, nl + 1);
            if (line.isEmpty() && length_ == 0) continue;  // the end of the chunk before
            const qsizetype semicolon = line.indexOf(';');
            if (semicolon >= 0) line.truncate(semicolon);
            bool ok = false;
            qint64 size = line.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                end(HttpAnswer::Outcome::Failed, QStringLiteral("the server's answer is no HTTP"));
                return false;
            }
            if (size == 0) {
                length_ = -2;
                continue;
            }
            if (answer_.body.size() + size > bounds_.bodyBytes) {
                // Cut: the part of the chunk that still fits, then no more.
                if (!bounds_.cutBody || answer_.body.size() >= bounds_.bodyBytes) return tooLarge();
                size = bounds_.bodyBytes - answer_.body.size();
            }
            length_ = size;
        }
        const qint64 take = std::min<qint64>(length_, buffer_.size());
        answer_.body += buffer_.left(take);
        buffer_.remove(0, take);
        length_ -= take;
        if (length_ > 0) return false;
        length_ = 0;  // its line end comes next
        if (bounds_.cutBody && answer_.body.size() >= bounds_.bodyBytes) return tooLarge();
    }
}

void BoundedRequest::closed() {
    if (done_) return;
    if (inBody_) {
        if (takeBody(true)) return end(HttpAnswer::Outcome::Answered);
        if (done_) return;
        return end(HttpAnswer::Outcome::Failed, QStringLiteral("the server closed the connection "
                                                               "before the whole answer"));
    }
    end(HttpAnswer::Outcome::Failed,
        answer_.reached ? QStringLiteral("the server closed the connection without an answer")
                        : socket_->errorString());
}

void BoundedRequest::failed() {
    if (done_) return;
    // The end of an answer that runs to the closing of the connection.
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) return closed();
    if (inBody_ && takeBody(true)) return end(HttpAnswer::Outcome::Answered);
    if (done_) return;
    end(HttpAnswer::Outcome::Failed, socket_->errorString());
}

void BoundedRequest::end(HttpAnswer::Outcome outcome, const QString& error) {
    if (done_) return;
    done_ = true;
    if (timer_) timer_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    answer_.outcome = outcome;
    if (!error.isEmpty()) answer_.error = error;
    emit finished();
}

}  // namespace mirel
