#include "linkcheck/linkchecker.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

#ifndef MIREL_VERSION
#define MIREL_VERSION "0"
#endif

namespace mirel {

namespace {

QString hostKey(const QUrl& url) { return url.host().toLower(); }
QString addressKey(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors that a GET would meet just the same: not worth a second request.
bool getWouldFailToo(QNetworkReply::NetworkError e) {
    switch (e) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::ProtocolUnknownError:
            return true;
        default:
            return false;
    }
}

}  // namespace

QByteArray LinkCheckOptions::defaultUserAgent() {
    return QByteArrayLiteral("Mirel/" MIREL_VERSION " (link check)");
}

// A request under way.
struct LinkChecker::Running {
    Hop hop;
    QTimer* timer = nullptr;
    bool timedOut = false;
    bool headers = false;  // a GET's status and location, taken before its body
    int status = 0;
    QByteArray location;
};

LinkChecker::LinkChecker(LinkCheckOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      net_(std::make_unique<QNetworkAccessManager>()) {
    if (!options_.systemProxy) net_->setProxy(QNetworkProxy::NoProxy);
    options_.maxRequests = std::max(1, options_.maxRequests);
    options_.perHost = std::max(1, options_.perHost);
}

LinkChecker::~LinkChecker() {
    running_ = false;
    for (auto it = replies_.begin(); it != replies_.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        delete it.value();
    }
    replies_.clear();
}

bool LinkChecker::checkable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void LinkChecker::start(const std::vector<QUrl>& addresses) {
    if (running_) cancel();
    results_.assign(addresses.size(), LinkStatus());
    hosts_.clear();
    startable_.clear();
    inStartable_.clear();
    done_ = 0;
    running_ = true;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const QUrl& url = addresses[i];
        if (!checkable(url)) {
            results_[i].kind = LinkStatus::Kind::NotChecked;
            ++done_;
            continue;
        }
        Hop hop;
        hop.index = static_cast<int>(i);
        hop.url = url;
        hop.seen.insert(addressKey(url));
        enqueue(std::move(hop), false);
    }
    // From the event loop, so whoever started it hears every signal.
    const int generation = ++generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != generation_ || !running_) return;
            emit progress(done_, total());
            pump();
            endIfDone();
        },
        Qt::QueuedConnection);
}

void LinkChecker::cancel() {
    if (!running_) return;
    running_ = false;
    ++generation_;
    const auto replies = replies_;
    replies_.clear();
    for (auto it = replies.begin(); it != replies.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
        delete it.value()->timer;
        delete it.value();
    }
    hosts_.clear();
    startable_.clear();
    inStartable_.clear();
    active_ = 0;
    emit finished(true);
}

void LinkChecker::markStartable(const QString& host) {
    if (inStartable_.contains(host)) return;
    inStartable_.insert(host);
    startable_.push_back(host);
}

void LinkChecker::enqueue(Hop hop, bool first) {
    const QString key = hostKey(hop.url);
    Host& host = hosts_[key];
    if (first)
        host.waiting.push_front(std::move(hop));
    else
        host.waiting.push_back(std::move(hop));
    if (host.active < options_.perHost) markStartable(key);
}

void LinkChecker::pump() {
    while (running_ && active_ < options_.maxRequests && !startable_.empty()) {
        const QString key = startable_.front();
        startable_.pop_front();
        inStartable_.remove(key);
        Host& host = hosts_[key];
        if (host.waiting.empty() || host.active >= options_.perHost) continue;
        Hop hop = std::move(host.waiting.front());
        host.waiting.pop_front();
        ++host.active;
        ++active_;
        // Hosts take turns, so one with many links holds up no other.
        if (!host.waiting.empty() && host.active < options_.perHost) markStartable(key);
        launch(std::move(hop));
    }
}

void LinkChecker::launch(Hop hop) {
    QNetworkRequest request(hop.url);
    request.setRawHeader("User-Agent", options_.userAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = hop.get ? net_->get(request) : net_->head(request);
    auto* run = new Running;
    run->hop = std::move(hop);
    run->timer = new QTimer(this);
    run->timer->setSingleShot(true);
    replies_.insert(reply, run);
    connect(run->timer, &QTimer::timeout, this, [run, reply] {
        run->timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaData(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    run->timer->start(options_.timeoutMs);
}

void LinkChecker::onMetaData(QNetworkReply* reply) {
    Running* run = replies_.value(reply);
    if (!run || !run->hop.get || run->headers) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    // The status is all a GET is for: the body of a page that is there is not fetched.
    // (An error page has been told as an error by the reply already and ends by itself.)
    run->headers = true;
    run->status = status.toInt();
    run->location = reply->rawHeader("Location");
    if (run->status < 400) reply->abort();
}

void LinkChecker::settle(int index, LinkStatus status) {
    results_[static_cast<std::size_t>(index)] = std::move(status);
    ++done_;
    emit progress(done_, total());
}

void LinkChecker::onFinished(QNetworkReply* reply) {
    auto it = replies_.find(reply);
    if (it == replies_.end()) return;
    std::unique_ptr<Running> run(it.value());
    replies_.erase(it);
    run->timer->stop();
    run->timer->deleteLater();
    reply->deleteLater();
    const QString key = hostKey(run->hop.url);
    Host& host = hosts_[key];
    --host.active;
    --active_;
    if (!host.waiting.empty()) markStartable(key);

    Hop hop = std::move(run->hop);
    const int status = run->headers
                           ? run->status
                           : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = run->headers ? run->location : reply->rawHeader("Location");
    LinkStatus result;
    result.kind = LinkStatus::Kind::Failed;
    if (hop.redirects > 0) result.newAddress = hop.url.toString(QUrl::FullyEncoded);
    auto retryWithGet = [this, &hop] {
        hop.get = true;
        enqueue(std::move(hop), true);
    };

    if (run->timedOut) {
        result.problem = LinkStatus::Problem::TimedOut;
        settle(hop.index, std::move(result));
    } else if (status == 0) {
        if (!hop.get && !getWouldFailToo(reply->error())) {
            retryWithGet();
        } else {
            result.problem = LinkStatus::Problem::Network;
            result.error = reply->errorString();
            settle(hop.index, std::move(result));
        }
    } else if (isRedirect(status) && !location.isEmpty()) {
        const QUrl next = hop.url.resolved(QUrl::fromEncoded(location));
        if (hop.firstStatus == 0) hop.firstStatus = status;
        result.newAddress = next.toString(QUrl::FullyEncoded);
        result.status = status;
        if (hop.seen.contains(addressKey(next))) {
            result.problem = LinkStatus::Problem::RedirectLoop;
            settle(hop.index, std::move(result));
        } else if (hop.redirects >= options_.maxRedirects) {
            result.problem = LinkStatus::Problem::TooManyRedirects;
            settle(hop.index, std::move(result));
        } else if (!checkable(next)) {
            // Led away from the web: where to is all there is to say.
            result.kind = LinkStatus::Kind::Moved;
            result.status = hop.firstStatus;
            settle(hop.index, std::move(result));
        } else {
            hop.seen.insert(addressKey(next));
            hop.url = next;
            ++hop.redirects;
            if (status == 303) hop.get = true;
            enqueue(std::move(hop), true);
        }
    } else if (status >= 400) {
        // HEAD refused (405, 501) or answered wrongly: GET tells.
        if (!hop.get) {
            retryWithGet();
        } else {
            result.problem = LinkStatus::Problem::Status;
            result.status = status;
            settle(hop.index, std::move(result));
        }
    } else if (hop.redirects > 0) {
        result.kind = LinkStatus::Kind::Moved;
        result.status = hop.firstStatus;
        settle(hop.index, std::move(result));
    } else {
        result = LinkStatus();
        result.kind = LinkStatus::Kind::Fine;
        result.status = status;
        settle(hop.index, std::move(result));
    }
    pump();
    endIfDone();
}

void LinkChecker::endIfDone() {
    if (!running_ || done_ < total()) return;
    running_ = false;
    emit finished(false);
}

}  // namespace mirel
