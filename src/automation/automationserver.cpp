#include "automation/automationserver.h"

#include <unistd.h>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMetaObject>
#include <QTimer>

#include "automation/automationtarget.h"
#include "automation/bustext.h"
#include "automation/registration.h"
#include "mirelapp_adaptor.h"

namespace mirel {

namespace {
constexpr int kBusyRetryMs = 200;
}

AutomationServer::AutomationServer(AutomationTarget& target, StartMode mode,
                                   const QDBusConnection& bus, QObject* parent)
    : QObject(parent), target_(target), mode_(mode), bus_(bus),
      watcher_(new QDBusServiceWatcher(this)) {
    new IMirelAppAdaptor(this);
    watcher_->setConnection(bus_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            &AutomationServer::clientGone);
}

AutomationServer::~AutomationServer() {
    if (!published_) return;
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    bus_.unregisterService(QString::fromLatin1(kServiceName));
}

bool AutomationServer::publish(QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!bus_.isConnected())
        return fail(QStringLiteral("No session bus: ") + bus_.lastError().message());
    if (!bus_.registerObject(QString::fromLatin1(kObjectPath), this,
                             QDBusConnection::ExportAdaptors))
        return fail(QStringLiteral("Cannot export %1").arg(QLatin1String(kObjectPath)));
    published_ = true;
    const auto reply = bus_.interface()->registerService(
        QString::fromLatin1(kServiceName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return fail(QStringLiteral("The name %1 is held by another program")
                        .arg(QLatin1String(kServiceName)));
    return true;
}

void AutomationServer::AddLink(const QString& link, const QString& text) {
    enqueue({message(), true, link, text});
}

void AutomationServer::DelLink(const QString& link) {
    enqueue({message(), false, link, QString()});
}

uint AutomationServer::AddLinkCounted(const QString& link, const QString& text) {
    enqueue({message(), true, link, text, true});
    return 0;
}

uint AutomationServer::DelLinkCounted(const QString& link) {
    enqueue({message(), false, link, QString(), true});
    return 0;
}

void AutomationServer::userStarted() { mode_ = StartMode::Normal; }

void AutomationServer::enqueue(Call call) {
    setDelayedReply(true);
    // Only the user who runs the program may change its catalogue.
    const auto uid = bus_.interface()->serviceUid(call.message.service());
    if (!uid.isValid() || uid.value() != ::getuid()) {
        bus_.send(call.message.createErrorReply(QDBusError::AccessDenied,
                                                QStringLiteral("Access denied")));
        return;
    }
    const QString client = call.message.service();
    queue_.push_back(std::move(call));
    holdClient(client);
    // Behind another call's dialog, or the window's own: the user is shown what the
    // call waits for instead of nothing at all.
    if (running_ || queue_.size() > 1 || target_.isBusy()) target_.bringBlockingToFront();
    if (!running_)
        QMetaObject::invokeMethod(this, &AutomationServer::runNext, Qt::QueuedConnection);
}

void AutomationServer::runNext() {
    // Never inside another call: a dialog of the running call may be spinning the loop.
    if (running_ || queue_.empty()) return;
    if (target_.isBusy()) {
        QTimer::singleShot(kBusyRetryMs, this, &AutomationServer::runNext);
        return;
    }
    const Call call = std::move(queue_.front());
    queue_.pop_front();
    // A client that gave up waiting has left the bus; its dialog would only surprise
    // the user (the browser has reported the failure already).
    if (!call.message.isReplyRequired() || clientOnBus(call.message.service())) {
        running_ = true;
        runningClient_ = call.message.service();
        execute(call);
        running_ = false;
        runningClient_.clear();
    }
    if (!queue_.empty())
        QMetaObject::invokeMethod(this, &AutomationServer::runNext, Qt::QueuedConnection);
    else
        checkLastClient();
}

void AutomationServer::execute(const Call& call) {
    QDBusMessage reply;
    try {
        uint count = 0;
        if (call.add) {
            // Refused before the window comes up: nothing for the user to answer.
            const std::string address = outsideAddressFromBus(call.link);
            target_.restoreAndRaise();
            count = target_.addLink(address, outsideFieldFromBus(call.text), std::string()) ? 1 : 0;
            // The page again only when the catalogue changed; a delete writes its own.
            if (count > 0) target_.start();
        } else {
            count = static_cast<uint>(target_.delLink(outsideAddressToDelete(call.link)));
        }
        reply = call.message.createReply();
        if (call.counted) reply << count;
    } catch (const std::exception& e) {
        reply =
            call.message.createErrorReply(QString::fromLatin1(kErrorName), messageToBus(e.what()));
    }
    bus_.send(reply);
}

bool AutomationServer::clientOnBus(const QString& client) const {
    const auto reply = bus_.interface()->isServiceRegistered(client);
    return !reply.isValid() || reply.value();
}

void AutomationServer::holdClient(const QString& client) {
    if (clients_.contains(client)) return;
    clients_.insert(client);
    watcher_->addWatchedService(client);
    // The client may have left before the watch was in place.
    if (!bus_.interface()->isServiceRegistered(client).value()) clientGone(client);
}

void AutomationServer::clientGone(const QString& client) {
    if (running_ && client == runningClient_) target_.abandonCall();
    if (!clients_.remove(client)) return;
    watcher_->removeWatchedService(client);
    checkLastClient();
}

void AutomationServer::checkLastClient() {
    if (mode_ == StartMode::Automation && clients_.isEmpty() && !isBusy()) emit lastClientGone();
}

}  // namespace mirel
