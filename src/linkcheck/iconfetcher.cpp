#include "linkcheck/iconfetcher.h"

#include <QMetaObject>
#include <algorithm>

#include "linkcheck/boundedrequest.h"
#include "linkcheck/iconimage.h"
#include "linkcheck/iconlinks.h"

#ifndef MIREL_VERSION
#define MIREL_VERSION "0"
#endif

namespace mirel {

namespace {

QString hostOf(const QUrl& url) { return url.host().toLower(); }

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QUrl faviconOf(const QUrl& url) {
    QUrl f = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                          QUrl::RemoveUserInfo);
    f.setPath(QStringLiteral("/favicon.ico"));
    return f;
}

}  // namespace

LinkCheckOptions IconFetcher::withIconAgent(LinkCheckOptions options) {
    options.userAgent = QByteArrayLiteral("Mirel/" MIREL_VERSION " (icons)");
    return options;
}

IconFetcher::IconFetcher(LinkCheckOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    options_.maxRequests = std::max(1, options_.maxRequests);
    options_.perHost = std::max(1, options_.perHost);
}

IconFetcher::~IconFetcher() {
    running_ = false;
    abortAll(requests_, true);
}

void IconFetcher::start(std::vector<IconTarget> targets) {
    if (running_) cancel();
    targets_ = std::move(targets);
    results_.assign(targets_.size(), IconOutcome());
    chains_.assign(targets_.size(), Chain());
    ready_.clear();
    hostActive_.clear();
    done_ = 0;
    running_ = true;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!LinkChecker::checkable(targets_[i].origin)) {
            results_[i].kind = IconOutcome::Kind::Failed;
            results_[i].why = QStringLiteral("not an http or https address");
            ++done_;
            continue;
        }
        chains_[i].url = targets_[i].origin;
        ready_.push_back(index);
    }
    const int generation = ++generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != generation_ || !running_) return;
            emit progress(done_, total());
            pump();
            if (running_ && done_ == total()) {
                running_ = false;
                emit finished(false);
            }
        },
        Qt::QueuedConnection);
}

void IconFetcher::cancel() {
    if (!running_) return;
    running_ = false;
    ++generation_;
    abortAll(requests_, false);
    ready_.clear();
    hostActive_.clear();
    active_ = 0;
    emit finished(true);
}

void IconFetcher::pump() {
    // The first target whose host has room goes next: one busy host holds up no other.
    for (auto it = ready_.begin();
         running_ && active_ < options_.maxRequests && it != ready_.end();) {
        const int index = *it;
        const QString host = hostOf(chains_[static_cast<std::size_t>(index)].url);
        if (hostActive_.value(host) >= options_.perHost) {
            ++it;
            continue;
        }
        it = ready_.erase(it);
        ask(index);
    }
}

void IconFetcher::ask(int index) {
    Chain& c = chains_[static_cast<std::size_t>(index)];
    RequestBounds bounds;
    bounds.totalMs = options_.timeoutMs;
    bounds.headerBytes = options_.headerBytes;
    bounds.bodyBytes = c.page ? kPageBytes : kIconBytes;
    // The head of a page is all that is read of it; an icon is whole or none.
    bounds.cutBody = c.page;
    auto* request =
        new BoundedRequest(c.url, "GET", options_.userAgent, bounds, options_.systemProxy, this);
    requests_.insert(request, index);
    ++hostActive_[hostOf(c.url)];
    ++active_;
    connect(request, &BoundedRequest::finished, this, [this, request] { onFinished(request); });
    request->start();
}

void IconFetcher::settle(int index, IconOutcome outcome) {
    results_[static_cast<std::size_t>(index)] = std::move(outcome);
    ++done_;
    emit progress(done_, total());
}

void IconFetcher::pageRead(int index, const QUrl& at, const QByteArray& head, bool answered) {
    Chain& c = chains_[static_cast<std::size_t>(index)];
    c.page = false;
    c.redirects = 0;
    QStringList seen;
    auto add = [&](const QUrl& url) {
        const QString s = url.toString(QUrl::FullyEncoded);
        if (LinkChecker::checkable(url) && !seen.contains(s)) seen << s;
    };
    if (answered)
        for (const std::string& href : iconCandidates(iconLinks(
                 std::string_view(head.constData(), static_cast<std::size_t>(head.size())))))
            add(at.resolved(QUrl::fromEncoded(QByteArray::fromStdString(href).trimmed())));
    add(faviconOf(at));
    add(faviconOf(targets_[static_cast<std::size_t>(index)].origin));
    c.candidates = seen;
    c.next = 0;
    nextCandidate(index);
}

void IconFetcher::nextCandidate(int index) {
    Chain& c = chains_[static_cast<std::size_t>(index)];
    if (c.next >= c.candidates.size()) {
        IconOutcome none;
        none.kind = IconOutcome::Kind::None;
        none.why = c.whys.isEmpty() ? QStringLiteral("no icon") : c.whys.join(QStringLiteral("; "));
        settle(index, std::move(none));
        return;
    }
    c.url = QUrl::fromEncoded(c.candidates[c.next++].toUtf8());
    c.redirects = 0;
    ready_.push_back(index);
}

void IconFetcher::onFinished(BoundedRequest* request) {
    auto it = requests_.find(request);
    if (it == requests_.end()) return;
    const int index = it.value();
    requests_.erase(it);
    request->deleteLater();
    Chain& c = chains_[static_cast<std::size_t>(index)];
    --hostActive_[hostOf(c.url)];
    --active_;
    const HttpAnswer& answer = request->answer();
    using Outcome = HttpAnswer::Outcome;
    const int status = answer.outcome == Outcome::Answered ? answer.status : 0;
    const QByteArray location = answer.header("Location");

    if (isRedirect(status) && !location.isEmpty() && c.redirects < options_.maxRedirects) {
        const QUrl next = c.url.resolved(QUrl::fromEncoded(location));
        if (LinkChecker::checkable(next)) {
            c.url = next;
            ++c.redirects;
            ready_.push_front(index);
            pump();
            return;
        }
    }
    QString why;
    switch (answer.outcome) {
        case Outcome::Answered:
            why = isRedirect(status) ? QStringLiteral("%1 without a way on").arg(status)
                                     : QString::number(status);
            break;
        case Outcome::TimedOut:
            why = QStringLiteral("time-out");
            break;
        case Outcome::TooLarge:
        case Outcome::Failed:
            why = answer.error;
            break;
    }
    if (c.page) {
        // A host that cannot be reached, or does not answer in time, is not asked again.
        if (answer.outcome == Outcome::TimedOut ||
            (answer.outcome == Outcome::Failed && !answer.reached)) {
            IconOutcome failed;
            failed.kind = IconOutcome::Kind::Failed;
            failed.why = why;
            settle(index, std::move(failed));
        } else {
            const bool page = answer.outcome == Outcome::Answered && status >= 200 && status < 300;
            pageRead(index, c.url, page ? answer.body : QByteArray(), page);
        }
    } else if (answer.outcome == Outcome::Answered && status >= 200 && status < 300) {
        QString notImage;
        if (const std::optional<KeptIcon> icon = keptIcon(answer.body, &notImage)) {
            IconOutcome kept;
            kept.kind = IconOutcome::Kind::Kept;
            kept.from = c.url.toString(QUrl::FullyEncoded);
            kept.png16 = icon->png16;
            kept.png32 = icon->png32;
            settle(index, std::move(kept));
        } else {
            c.whys << c.url.toString(QUrl::FullyEncoded) + QStringLiteral(": ") + notImage;
            nextCandidate(index);
        }
    } else {
        c.whys << c.url.toString(QUrl::FullyEncoded) + QStringLiteral(": ") + why;
        nextCandidate(index);
    }
    pump();
    if (running_ && done_ == total()) {
        running_ = false;
        emit finished(false);
    }
}

}  // namespace mirel
