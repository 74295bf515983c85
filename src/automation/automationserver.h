#pragma once
// The program's server on the session bus: mirel.MirelApp at /MirelApp, interface
// mirel.IMirelApp (see mirel.IMirelApp.xml; the adaptor is generated from it).
//
// Calls run one at a time, in arrival order, from the event loop: each reply is
// delayed while the window's dialog for the call is open, and a call that arrives
// meanwhile waits in the queue instead of running inside the first one.
//
// A call that has to wait brings what it waits for (the earlier call's dialog, or the
// window's own) to the front. A waiting call whose client has left the bus (it gave up
// waiting) is dropped unanswered: nobody would hear the answer; and when the client of
// the running call leaves, its dialog closes as cancelled. A call adds at most one
// link, and only with the user's own answer.
//
// A client (a bus connection) holds the server from its first call until its
// connection leaves the bus. In automation mode the server reports when the last one
// has gone and no call is left, so the program can quit; a user's start of the program
// makes it a normal one.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <QString>
#include <deque>

#include "automation/startmode.h"

class QDBusServiceWatcher;

namespace mirel {

class AutomationTarget;

class AutomationServer : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    AutomationServer(AutomationTarget& target, StartMode mode, const QDBusConnection& bus,
                     QObject* parent = nullptr);
    ~AutomationServer() override;

    // Exports the object and claims the well-known name. False (with the reason in
    // `error`) when there is no bus or another program holds the name.
    bool publish(QString* error = nullptr);

    // Clients that still hold the server (for the question on closing).
    int liveClients() const { return static_cast<int>(clients_.size()); }
    bool isBusy() const { return running_ || !queue_.empty(); }
    // Calls that have arrived and wait behind the running one or the window's dialog.
    int waitingCalls() const { return static_cast<int>(queue_.size()); }

    StartMode mode() const { return mode_; }
    // The user started the program while the bus had started it for a client: it now
    // runs until the user ends it.
    void userStarted();

signals:
    // Automation mode: the last client has gone and no call is waiting.
    void lastClientGone();

public slots:
    // Called by the generated adaptor.
    void AddLink(const QString& link, const QString& text);
    void DelLink(const QString& link);
    // The same, answering with how many links were added (0 or 1) or deleted. (The
    // value returned here is not the answer: the reply is sent when the call has run.)
    uint AddLinkCounted(const QString& link, const QString& text);
    uint DelLinkCounted(const QString& link);

private:
    struct Call {
        QDBusMessage message;
        bool add = false;
        QString link;
        QString text;
        bool counted = false;  // the reply carries the count
    };
    void enqueue(Call call);
    void runNext();
    void execute(const Call& call);
    bool clientOnBus(const QString& client) const;
    void holdClient(const QString& client);
    void clientGone(const QString& client);
    void checkLastClient();

    AutomationTarget& target_;
    StartMode mode_;
    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_;
    QSet<QString> clients_;
    std::deque<Call> queue_;
    bool running_ = false;
    QString runningClient_;  // the client of the running call
    bool published_ = false;
};

}  // namespace mirel
