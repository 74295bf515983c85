#pragma once
// The dead-link check: every http and https address asked for with a HEAD request (GET
// where the server refuses HEAD or answers it wrongly), redirects followed one by one
// and reported, a few requests at a time. Other addresses are never fetched. Runs on
// the event loop of the thread that owns it; nothing is sent until start().
//
// Each request is bounded on its own (boundedrequest.h): its time, the size of the
// answer's headers, and no body is read. A host's trouble stays that host's: after a
// request of it has run out of time (or sent headers without end), it gets no new one
// until its others have ended; once that happened as often as it may have requests at
// once, its links not asked for yet are not asked for at all, and are told as not
// checked, with the reason.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace mirel {

class BoundedRequest;

struct LinkCheckOptions {
    int maxRequests = 8;                // at once
    int perHost = 2;                    // at once on one host
    int timeoutMs = 10000;              // per request
    int maxRedirects = 10;              // followed for one link
    qsizetype headerBytes = 64 * 1024;  // of one answer's status line and headers
    QByteArray userAgent = defaultUserAgent();
    bool systemProxy = true;  // false: straight to the server, whatever the system says

    static QByteArray defaultUserAgent();
};

struct LinkStatus {
    // MovedAway: moved to an address that is not http or https (javascript:, file:),
    // which is never offered in its place.
    enum class Kind { Pending, Fine, Failed, Moved, MovedAway, NotChecked };
    enum class Problem {
        None,
        Status,
        Network,
        TimedOut,
        RedirectLoop,
        TooManyRedirects,
        NotWeb,    // NotChecked: not an http or https address
        NotAsked,  // NotChecked: its host's trouble with earlier links; `error` says which
    };
    Kind kind = Kind::Pending;
    Problem problem = Problem::None;
    int status = 0;      // Failed: the last status code; Moved: the first redirect's
    QString error;       // Network: the network's own message; NotAsked: the host's trouble
    QString host;        // NotAsked: the host
    QString newAddress;  // Moved, MovedAway, and Failed after redirects: where they led
    bool bad() const {
        return kind == Kind::Failed || kind == Kind::Moved || kind == Kind::MovedAway ||
               (kind == Kind::NotChecked && problem == Problem::NotAsked);
    }
};

class LinkChecker : public QObject {
    Q_OBJECT
public:
    explicit LinkChecker(LinkCheckOptions options = {}, QObject* parent = nullptr);
    ~LinkChecker() override;

    // Whether an address is one that is checked (http or https with a host).
    static bool checkable(const QUrl& url);

    // Checks the addresses (a check under way is cancelled first). Results come in
    // the same order; the ones that are not checked are final at once.
    void start(const std::vector<QUrl>& addresses);
    // Stops every request; the links not finished stay Pending. finished() follows.
    void cancel();
    bool running() const { return running_; }

    const std::vector<LinkStatus>& results() const { return results_; }
    int done() const { return done_; }
    int total() const { return static_cast<int>(results_.size()); }

signals:
    void progress(int done, int total);
    // The check has ended; `cancelled` when cancel() ended it.
    void finished(bool cancelled);

private:
    // One request of a link's chain: the address asked for, and how it got there.
    struct Hop {
        int index = 0;
        QUrl url;
        bool get = false;     // GET instead of HEAD
        int redirects = 0;    // followed so far
        int firstStatus = 0;  // the first redirect's status code
        QSet<QString> seen;   // addresses of the chain so far
    };
    struct Host {
        int active = 0;
        std::deque<Hop> waiting;
        int troubles = 0;  // requests that ran out of time or were too large
        QString trouble;   // the last of them, as statusText tells it
    };

    void enqueue(Hop hop, bool first);
    void pump();
    void launch(const Hop& hop);
    void onFinished(BoundedRequest* request);
    void settle(int index, LinkStatus status);
    void endIfDone();
    void markStartable(const QString& host);
    // The host has had its share of trouble: its waiting links are not asked for.
    bool givenUp(const Host& host) const;
    void giveUp(const QString& key, Host& host);
    LinkStatus notAsked(const QString& key, const Host& host) const;

    LinkCheckOptions options_;
    std::vector<LinkStatus> results_;
    std::map<QString, Host> hosts_;
    std::deque<QString> startable_;  // hosts that may start a waiting request
    QSet<QString> inStartable_;
    QHash<BoundedRequest*, Hop> requests_;
    int active_ = 0;
    int done_ = 0;
    int generation_ = 0;  // a queued first step of an earlier start does nothing
    bool running_ = false;
};

}  // namespace mirel
