#pragma once
// One running program per program folder: the first start owns a bus name derived
// from the folder; a later start asks that one to come to the front (and to do what
// the user started it for) and ends.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <string>

namespace mirel {

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "mirel.Instance")
public:
    enum class Claim {
        First,        // this program serves the folder; raiseRequested() may follow
        RaisedOther,  // another program serves it and was asked to come forward
        NoBus         // no session bus: nothing can be checked
    };

    SingleInstance(const std::string& programFolder, const QDBusConnection& bus,
                   QObject* parent = nullptr);
    ~SingleInstance() override;

    // What a later start asks of the running program.
    enum class Request {
        Raise,            // come to the front (a start for a client on the bus)
        UserStart,        // the user started the program: come to the front, run on
        AddFromClipboard  // the same, then offer the clipboard's address
    };

    // Call early, before any window exists.
    Claim claim(Request request = Request::Raise);

    // "mirel.Instance.f" + SHA-1 of the folder's canonical path.
    static QString busNameFor(const std::string& programFolder);

signals:
    void raiseRequested();
    void userStarted();
    void addFromClipboardRequested();

public slots:
    Q_SCRIPTABLE void Raise();
    Q_SCRIPTABLE void UserStart();
    Q_SCRIPTABLE void AddFromClipboard();

private:
    QString name_;
    QDBusConnection bus_;
    bool owned_ = false;
};

}  // namespace mirel
