#include "automation/singleinstance.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>

namespace mirel {

namespace {
const QString kPath = QStringLiteral("/Instance");
const QString kInterface = QStringLiteral("mirel.Instance");
}  // namespace

SingleInstance::SingleInstance(const std::string& programFolder, const QDBusConnection& bus,
                               QObject* parent)
    : QObject(parent), name_(busNameFor(programFolder)), bus_(bus) {}

SingleInstance::~SingleInstance() {
    if (!owned_) return;
    bus_.unregisterObject(kPath);
    bus_.unregisterService(name_);
}

QString SingleInstance::busNameFor(const std::string& programFolder) {
    const QString folder = QFile::decodeName(
        QByteArray(programFolder.data(), static_cast<qsizetype>(programFolder.size())));
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) canonical = folder;
    while (canonical.size() > 1 && canonical.endsWith(QLatin1Char('/'))) canonical.chop(1);
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("mirel.Instance.f") + QString::fromLatin1(hash);
}

SingleInstance::Claim SingleInstance::claim(Request request) {
    if (!bus_.isConnected()) return Claim::NoBus;
    // The object first, so a raise request that follows the name is never missed.
    bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots);
    const auto reply =
        bus_.interface()->registerService(name_, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        bus_.unregisterObject(kPath);
        return Claim::NoBus;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owned_ = true;
        return Claim::First;
    }
    bus_.unregisterObject(kPath);
    const QString method = request == Request::UserStart ? QStringLiteral("UserStart")
                           : request == Request::AddFromClipboard
                               ? QStringLiteral("AddFromClipboard")
                               : QStringLiteral("Raise");
    const QDBusMessage answer = bus_.call(
        QDBusMessage::createMethodCall(name_, kPath, kInterface, method), QDBus::Block, 5000);
    // A running program of an earlier version knows only Raise.
    if (answer.type() == QDBusMessage::ErrorMessage && method != QLatin1String("Raise"))
        bus_.call(QDBusMessage::createMethodCall(name_, kPath, kInterface, QStringLiteral("Raise")),
                  QDBus::Block, 5000);
    return Claim::RaisedOther;
}

void SingleInstance::Raise() { emit raiseRequested(); }

void SingleInstance::UserStart() {
    emit userStarted();
    emit raiseRequested();
}

void SingleInstance::AddFromClipboard() {
    emit userStarted();
    emit raiseRequested();
    emit addFromClipboardRequested();
}

}  // namespace mirel
