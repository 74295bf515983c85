#pragma once
// "Fetch icons": each host's icon, asked for only when the user says so. The host's
// page is read as far as its head (the first 256 KB at most) for its
// <link rel="icon">; then the icons it names are asked for, the best first, and
// /favicon.ico after them, until one is an image (iconimage.h). Redirects are followed
// one by one, at most as many as the link check follows. The link check's limits
// hold: at most 8 requests at once, 2 on one host, each bounded in time and size on
// its own (boundedrequest.h), with a User-Agent naming Mirel. Runs on the event loop
// of the thread that owns it; nothing is sent until start().
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <string>
#include <vector>

#include "linkcheck/linkchecker.h"

namespace mirel {

class BoundedRequest;

struct IconTarget {
    QUrl origin;       // where the host's page is asked for: scheme://host[:port]/
    std::string host;  // what the icon is kept under (pageicons.h)
};

struct IconOutcome {
    enum class Kind {
        Pending,
        Kept,    // png16, png32 and `from` hold it
        None,    // the host answered, but named no icon that is an image
        Failed,  // the host was not reached, or did not answer in time
    };
    Kind kind = Kind::Pending;
    QString from;  // Kept: the address of the icon
    QString why;   // None, Failed: what went wrong last
    QByteArray png16, png32;
};

class IconFetcher : public QObject {
    Q_OBJECT
public:
    // The largest page head and icon read.
    static constexpr qsizetype kPageBytes = 256 * 1024;
    static constexpr qsizetype kIconBytes = 256 * 1024;

    explicit IconFetcher(LinkCheckOptions options = withIconAgent({}), QObject* parent = nullptr);
    ~IconFetcher() override;

    // The options with the User-Agent that says what the requests are for.
    static LinkCheckOptions withIconAgent(LinkCheckOptions options);

    // Fetches the hosts' icons (a fetch under way is cancelled first); results in the
    // same order. A target that is no http or https address is Failed at once.
    void start(std::vector<IconTarget> targets);
    // Stops every request; the targets not finished stay Pending. finished() follows.
    void cancel();
    bool running() const { return running_; }

    const std::vector<IconTarget>& targets() const { return targets_; }
    const std::vector<IconOutcome>& results() const { return results_; }
    int done() const { return done_; }
    int total() const { return static_cast<int>(results_.size()); }

signals:
    void progress(int done, int total);
    void finished(bool cancelled);

private:
    // Where a target stands: its page, then its candidates one by one.
    struct Chain {
        QUrl url;           // the address asked for now
        bool page = true;   // the page, or else the icon at `candidates[next - 1]`
        int redirects = 0;  // followed for this address
        QStringList candidates;
        int next = 0;
        QStringList whys;  // of the candidates that were no icon
    };

    void ask(int index);
    void pump();
    void onFinished(BoundedRequest* request);
    void pageRead(int index, const QUrl& at, const QByteArray& head, bool answered);
    void nextCandidate(int index);
    void settle(int index, IconOutcome outcome);

    LinkCheckOptions options_;
    std::vector<IconTarget> targets_;
    std::vector<IconOutcome> results_;
    std::vector<Chain> chains_;
    std::deque<int> ready_;           // targets whose next request may start
    QHash<QString, int> hostActive_;  // requests at once per host
    QHash<BoundedRequest*, int> requests_;
    int active_ = 0;
    int done_ = 0;
    int generation_ = 0;
    bool running_ = false;
};

}  // namespace mirel
