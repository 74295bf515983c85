// A stand-in for the program on the bus: the real start-up steps of the server with a
// scripted window that logs what it is asked to do.
//
// MIREL_TEST_LOG         file the window's log lines are appended to (code-page bytes)
// MIREL_TEST_MAX_SECONDS the process ends with status 3 after this long, whatever happens
// MIREL_TEST_BUSY        the window has a dialog of its own open after start; it closes
//                        once the server has asked twice, so a call has waited for it
//
// Scripted answers: an address containing "slow" keeps its dialog open (the event loop
// runs meanwhile) until another call waits behind it, "hold" until the file named by
// MIREL_TEST_RELEASE exists; "unwritable" makes the following Start fail as a page
// that cannot be written does; "cancel" is an add the user cancels; a delete takes
// away as many links as the address has "x" characters and then, when it took any,
// writes the page itself, as the window does. A call whose client leaves while its
// dialog is open has the dialog closed as cancelled.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/endsignals.h"
#include "automation/automationserver.h"
#include "automation/automationtarget.h"
#include "automation/busreload.h"
#include "automation/registration.h"
#include "automation/singleinstance.h"
#include "platform/error.h"
#include "platform/stores/registry.h"

namespace {

void log(const std::string& line) {
    const char* path = std::getenv("MIREL_TEST_LOG");
    if (!path) return;
    std::ofstream(path, std::ios::binary | std::ios::app) << line << '\n';
}

class ScriptedWindow : public mirel::AutomationTarget {
public:
    ScriptedWindow() : ownDialog_(std::getenv("MIREL_TEST_BUSY") != nullptr) {}
    void setServer(const mirel::AutomationServer* server) { server_ = server; }
    bool isBusy() const override {
        if (!ownDialog_) return false;
        if (++asked_ == 1) log("a call waits for the own dialog");
        if (asked_ <= 2) return true;
        ownDialog_ = false;
        log("own dialog closed");
        return false;
    }
    void restoreAndRaise() override { log("raise"); }
    void bringBlockingToFront() override { log("front"); }
    bool addLink(const std::string& address, const std::string& title,
                 const std::string& description) override {
        log("add begin " + address + " | " + title + " | " + description);
        dialog(address);
        log("add end " + address);
        return !abandoned_ && address.find("cancel") == std::string::npos;
    }
    int delLink(const std::string& address) override {
        log("del begin " + address);
        dialog(address);
        log("del end " + address);
        const int deleted =
            abandoned_ ? 0 : static_cast<int>(std::count(address.begin(), address.end(), 'x'));
        if (deleted > 0) start();
        return deleted;
    }
    void abandonCall() override {
        log("abandoned");
        abandoned_ = true;
        if (loop_) loop_->quit();
    }
    void start() override {
        log("start");
        if (failStart_) {
            failStart_ = false;
            throw mirel::cannotCreate("/nonexistent/links.htm", ENOENT);
        }
    }

private:
    void dialog(const std::string& address) {
        failStart_ = address.find("unwritable") != std::string::npos;
        abandoned_ = false;
        QEventLoop loop;
        QTimer poll;
        if (address.find("slow") != std::string::npos && server_) {
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (server_->waitingCalls() > 0) loop.quit();
            });
        } else if (address.find("hold") != std::string::npos) {
            const char* release = std::getenv("MIREL_TEST_RELEASE");
            QObject::connect(&poll, &QTimer::timeout, [&loop, release] {
                if (release && std::ifstream(release)) loop.quit();
            });
        } else {
            return;
        }
        poll.start(10);
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    bool failStart_ = false;
    bool abandoned_ = false;
    QEventLoop* loop_ = nullptr;
    const mirel::AutomationServer* server_ = nullptr;
    mutable bool ownDialog_;
    mutable int asked_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const char* s = std::getenv("MIREL_TEST_MAX_SECONDS"))
        QTimer::singleShot(std::atoi(s) * 1000, [] { std::_Exit(3); });

    const std::vector<std::string> args(argv + 1, argv + argc);
    const mirel::StartMode mode = mirel::detectStartMode(args);
    mirel::RegistryStore store;
    std::string error;
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    bool activationWritten = false;
    const auto status = mirel::updateRegistration(mode, store, exe, &error, mirel::Layout::Portable,
                                                  &activationWritten);
    if (status && *status != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return *status;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // As the program does: the bus reads the activation file just written.
    if (activationWritten && bus.isConnected()) {
        QString why;
        if (!mirel::reloadBusConfiguration(bus, &why))
            std::fprintf(stderr, "%s\n", qPrintable(mirel::activationDelayedNotice(why)));
    }
    if (status) return *status;

    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    mirel::SingleInstance instance(folder, bus);
    const auto request = mode == mirel::StartMode::Normal
                             ? mirel::SingleInstance::Request::UserStart
                             : mirel::SingleInstance::Request::Raise;
    if (instance.claim(request) == mirel::SingleInstance::Claim::RaisedOther) {
        log("another instance");
        return 0;
    }
    QObject::connect(&instance, &mirel::SingleInstance::raiseRequested,
                     [] { log("raise request"); });

    ScriptedWindow window;
    mirel::AutomationServer server(window, mode, bus);
    window.setServer(&server);
    QString why;
    if (!server.publish(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    QObject::connect(&instance, &mirel::SingleInstance::userStarted, &server, [&server] {
        log("user start");
        server.userStarted();
    });
    QObject::connect(&server, &mirel::AutomationServer::lastClientGone, [&] {
        log("quit");
        QCoreApplication::quit();
    });
    // Ended by the test with SIGTERM: a normal return, so the leak check at exit runs.
    mirel::EndSignals ending;
    QObject::connect(&ending, &mirel::EndSignals::received, [] { QCoreApplication::exit(0); });
    log("ready");
    return QCoreApplication::exec();
}
