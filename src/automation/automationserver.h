#pragma once
// The program's server on the session bus: mirel.MirelApp at /MirelApp, interface
// mirel.IMirelApp (see mirel.IMirelApp.xml; the adaptor is generated from it).
//
// Calls run one at a time, in arrival order, from the event loop: each reply is
// delayed while the window's dialog for the call is open, and a call that arrives
// meanwhile waits in the queue instead of running inside the first one.
//
// A client (a bus connection) holds the server from its first call until its
// connection leaves the bus. In automation mode the server reports when the last one
// has gone and no call is left, so the program can quit.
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

signals:
    // Automation mode: the last client has gone and no call is waiting.
    void lastClientGone();

public slots:
    // Called by the generated adaptor.
    void AddLink(const QString& link, const QString& text);
    void DelLink(const QString& link);

private:
    struct Call {
        QDBusMessage message;
        bool add = false;
        QString link;
        QString text;
    };
    void enqueue(Call call);
    void runNext();
    void execute(const Call& call);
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
    bool published_ = false;
};

}  // namespace mirel
