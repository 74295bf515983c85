// A stand-in for the program on the bus: the real start-up steps of the server with a
// scripted window that logs what it is asked to do.
//
// MIREL_TEST_LOG         file the window's log lines are appended to (code-page bytes)
// MIREL_TEST_MAX_SECONDS the process ends with status 3 after this long, whatever happens
// MIREL_TEST_BUSY_MS     the window has a dialog of its own open for this long after start
//
// Scripted answers: an address containing "slow" keeps its dialog open for a second
// (the event loop runs meanwhile), "hold" until the file named by MIREL_TEST_RELEASE
// exists; "unwritable" makes the following Start fail as a page that cannot be
// written does; "cancel" is an add the user cancels; a delete takes away as many
// links as the address has "x" characters.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "automation/automationserver.h"
#include "automation/automationtarget.h"
#include "automation/registration.h"
#include "automation/singleinstance.h"
#include "platform/error.h"
#include "platform/registry.h"

namespace {

void log(const std::string& line) {
    const char* path = std::getenv("MIREL_TEST_LOG");
    if (!path) return;
    std::ofstream(path, std::ios::binary | std::ios::app) << line << '\n';
}

class ScriptedWindow : public mirel::AutomationTarget {
public:
    ScriptedWindow() {
        if (const char* ms = std::getenv("MIREL_TEST_BUSY_MS")) busyMs_ = std::atoi(ms);
        clock_.start();
    }
    bool isBusy() const override {
        const bool busy = clock_.elapsed() < busyMs_;
        if (!busy && busyMs_ > 0 && !busyLogged_) {
            busyLogged_ = true;
            log("own dialog closed");
        }
        return busy;
    }
    void restoreAndRaise() override { log("raise"); }
    void bringBlockingToFront() override { log("front"); }
    bool addLink(const std::string& address, const std::string& title,
                 const std::string& description) override {
        log("add begin " + address + " | " + title + " | " + description);
        dialog(address);
        log("add end " + address);
        return address.find("cancel") == std::string::npos;
    }
    int delLink(const std::string& address) override {
        log("del begin " + address);
        dialog(address);
        log("del end " + address);
        return static_cast<int>(std::count(address.begin(), address.end(), 'x'));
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
        QEventLoop loop;
        if (address.find("slow") != std::string::npos) {
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
        } else if (address.find("hold") != std::string::npos) {
            const char* release = std::getenv("MIREL_TEST_RELEASE");
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (release && std::ifstream(release)) loop.quit();
            });
            poll.start(20);
            loop.exec();
        }
    }
    bool failStart_ = false;
    QElapsedTimer clock_;
    qint64 busyMs_ = 0;
    mutable bool busyLogged_ = false;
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
    if (auto status = mirel::updateRegistration(mode, store, exe, &error)) {
        if (*status != 0) std::fprintf(stderr, "%s\n", error.c_str());
        return *status;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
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
        app.quit();
    });
    log("ready");
    return app.exec();
}
