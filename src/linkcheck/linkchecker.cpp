#include "linkcheck/linkchecker.h"

#include <QMetaObject>
#include <algorithm>

#include "linkcheck/boundedrequest.h"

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

}  // namespace

QByteArray LinkCheckOptions::defaultUserAgent() {
    return QByteArrayLiteral("Mirel/" MIREL_VERSION " (link check)");
}

LinkChecker::LinkChecker(LinkCheckOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    options_.maxRequests = std::max(1, options_.maxRequests);
    options_.perHost = std::max(1, options_.perHost);
}

LinkChecker::~LinkChecker() {
    running_ = false;
    abortAll(requests_, true);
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
            results_[i].problem = LinkStatus::Problem::NotWeb;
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
    abortAll(requests_, false);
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

bool LinkChecker::givenUp(const Host& host) const { return host.troubles >= options_.perHost; }

LinkStatus LinkChecker::notAsked(const QString& key, const Host& host) const {
    LinkStatus s;
    s.kind = LinkStatus::Kind::NotChecked;
    s.problem = LinkStatus::Problem::NotAsked;
    s.host = key;
    s.error = host.trouble;
    return s;
}

void LinkChecker::giveUp(const QString& key, Host& host) {
    std::deque<Hop> waiting;
    waiting.swap(host.waiting);
    for (const Hop& hop : waiting) {
        LinkStatus s = notAsked(key, host);
        if (hop.redirects > 0) s.newAddress = hop.url.toString(QUrl::FullyEncoded);
        settle(hop.index, std::move(s));
    }
}

void LinkChecker::enqueue(Hop hop, bool first) {
    const QString key = hostKey(hop.url);
    Host& host = hosts_[key];
    if (givenUp(host)) {
        LinkStatus s = notAsked(key, host);
        if (hop.redirects > 0) s.newAddress = hop.url.toString(QUrl::FullyEncoded);
        settle(hop.index, std::move(s));
        return;
    }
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
        // A host in trouble gets no new request until its others have ended: then it is
        // either given up or asked again.
        if (host.troubles > 0 && host.active > 0) continue;
        Hop hop = std::move(host.waiting.front());
        host.waiting.pop_front();
        ++host.active;
        ++active_;
        // Hosts take turns, so one with many links holds up no other.
        if (!host.waiting.empty() && host.active < options_.perHost) markStartable(key);
        launch(hop);
    }
}

void LinkChecker::launch(const Hop& hop) {
    RequestBounds bounds;
    bounds.totalMs = options_.timeoutMs;
    bounds.headerBytes = options_.headerBytes;
    bounds.bodyBytes = 0;  // the status is all a link check is for
    auto* request = new BoundedRequest(hop.url, hop.get ? "GET" : "HEAD", options_.userAgent,
                                       bounds, options_.systemProxy, this);
    requests_.insert(request, hop);
    connect(request, &BoundedRequest::finished, this, [this, request] { onFinished(request); });
    request->start();
}

void LinkChecker::settle(int index, LinkStatus status) {
    results_[static_cast<std::size_t>(index)] = std::move(status);
    ++done_;
    emit progress(done_, total());
}

void LinkChecker::onFinished(BoundedRequest* request) {
    auto it = requests_.find(request);
    if (it == requests_.end()) return;
    Hop hop = std::move(it.value());
    requests_.erase(it);
    request->deleteLater();
    const HttpAnswer& answer = request->answer();
    const QString key = hostKey(hop.url);
    Host& host = hosts_[key];
    --host.active;
    --active_;

    using Outcome = HttpAnswer::Outcome;
    const int status = answer.outcome == Outcome::Answered ? answer.status : 0;
    const QByteArray location = answer.header("Location");
    LinkStatus result;
    result.kind = LinkStatus::Kind::Failed;
    if (hop.redirects > 0) result.newAddress = hop.url.toString(QUrl::FullyEncoded);
    auto retryWithGet = [this, &hop] {
        hop.get = true;
        enqueue(std::move(hop), true);
    };

    if (answer.outcome == Outcome::TimedOut || answer.outcome == Outcome::TooLarge) {
        // Trouble of this host: it costs the host's own links only.
        const bool timedOut = answer.outcome == Outcome::TimedOut;
        result.problem = timedOut ? LinkStatus::Problem::TimedOut : LinkStatus::Problem::Network;
        result.error = answer.error;
        ++host.troubles;
        host.trouble = timedOut ? QStringLiteral("time-out") : answer.error;
        settle(hop.index, std::move(result));
        if (givenUp(host)) giveUp(key, host);
    } else if (answer.outcome == Outcome::Failed) {
        // A server that took the request and then gave no answer may not take HEAD; one
        // that could not be reached would not take GET either.
        if (!hop.get && answer.reached) {
            retryWithGet();
        } else {
            result.problem = LinkStatus::Problem::Network;
            result.error = answer.error;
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
            // Led away from the web (javascript:, file:, data:): where to is all there
            // is to say, and it is never offered in the link's place.
            result.kind = LinkStatus::Kind::MovedAway;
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
    // The host's next link, unless it is given up (its waiting ones are settled then).
    Host& now = hosts_[key];
    if (!now.waiting.empty()) markStartable(key);
    pump();
    endIfDone();
}

void LinkChecker::endIfDone() {
    if (!running_ || done_ < total()) return;
    running_ = false;
    emit finished(false);
}

}  // namespace mirel
