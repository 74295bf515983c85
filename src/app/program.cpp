#include "app/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QSessionManager>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/endsignals.h"
#include "app/windowtarget.h"
#include "automation/automationserver.h"
#include "automation/hostmanifests.h"
#include "automation/singleinstance.h"
#include "platform/progfolder.h"
#include "platform/registry.h"
#include "ui/app.h"
#include "ui/browsercommands.h"
#include "ui/closing.h"
#include "ui/desktop.h"
#include "ui/mainwindow.h"
#include "ui/pagecommands.h"
#include "ui/prompter.h"
#include "ui/trayicon.h"
#include "ui/windowhooks.h"

namespace mirel {

namespace {

// For measuring start-up: ends the process at the window's first paint, at once: what
// comes after it (freeing a large catalogue line by line) is no part of the window
// appearing.
class FirstPaintExit : public QObject {
public:
    explicit FirstPaintExit(QWidget* window) : window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
        return false;
    }

private:
    QWidget* window_;
};

const QString kClientsQuestion = QStringLiteral(
    "Programs that use this application through its automation interface are still "
    "connected. Closing it may make them fail.\n\nClose the application all the same?");

void wireTray(TrayIcon& tray, TForm1& form) {
    QObject::connect(&tray, &TrayIcon::addFromClipboardRequested, &form.browser(),
                     &BrowserCommands::FromClipClick);
    QObject::connect(&tray, &TrayIcon::startRequested, &form.pageCommands(),
                     &PageCommands::btStartClick);
    QObject::connect(&tray, &TrayIcon::showRequested, &form.hooks(), &WindowHooks::btShowClick);
    QObject::connect(&tray, &TrayIcon::exitRequested, &form.hooks(), &WindowHooks::btCloseClick);
}

// The close steps without questions; what could not be saved goes to standard error
// (no one may be there to answer a box). True when everything was saved.
bool saveAtSessionEnd(TForm1& form) {
    const std::vector<std::string> problems = form.closing().saveWithoutQuestions();
    for (const std::string& p : problems) std::fprintf(stderr, "mirel: %s\n", p.c_str());
    return problems.empty();
}

}  // namespace

int runProgram(int& argc, char** argv, StartMode mode, const std::string& programFolder,
               const std::string& executable) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirel"));
    QDBusConnection bus = QDBusConnection::sessionBus();

    // Two programs on one catalogue would overwrite each other's edits at their close.
    SingleInstance instance(programFolder, bus);
    if (instance.claim() == SingleInstance::Claim::RaisedOther) return 0;

    QtPrompter prompter;
    QtDesktop desktop;
    RegistryStore registry;
    const std::string host = folderOf(executable) + "mirel-native-host";
    std::unique_ptr<TForm1> form =
        createWindows(programFolder, prompter, desktop, registry,
                      [host] { writeNativeHostManifests(host, homeFolder()); });
    QObject::connect(&instance, &SingleInstance::raiseRequested, &form->hooks(),
                     &WindowHooks::ApplicationRestore);

    WindowTarget target(*form);
    AutomationServer server(target, mode, bus);
    QString why;
    if (!server.publish(&why)) {
        std::fprintf(stderr, "mirel: %s\n", qPrintable(why));
        // Started for a client, there is nobody else to serve.
        if (mode == StartMode::Automation) return 1;
    }
    // The last client gone: the loop ends without the close, as the calls have saved
    // the catalogue. (quit() would close the windows first.)
    QObject::connect(&server, &AutomationServer::lastClientGone, &app,
                     [] { QCoreApplication::exit(0); });
    form->setCloseQuestion([&server, &prompter, mode] {
        if (mode != StartMode::Automation || server.liveClients() == 0) return true;
        return prompter.confirmDefaultNo(kClientsQuestion);
    });

    // The session ends without asking: a signal saves as Exit does and ends the process
    // at once (a question or a command that was open goes with it); the session
    // manager's request saves and leaves ending to the manager.
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, form.get(), [&form](int) {
        const bool saved = saveAtSessionEnd(*form);
        std::fflush(nullptr);
        std::_Exit(saved ? 0 : 1);
    });
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, form.get(),
        [&form](QSessionManager&) { saveAtSessionEnd(*form); }, Qt::DirectConnection);

    std::unique_ptr<TrayIcon> tray;
    if (TrayIcon::available()) {
        tray = std::make_unique<TrayIcon>(form->windowIcon());
        wireTray(*tray, *form);
        tray->show();
        form->hooks().setTrayAvailable(true);
    }

    std::unique_ptr<FirstPaintExit> probe;
    if (qEnvironmentVariableIsSet("MIREL_EXIT_AT_FIRST_PAINT")) {
        probe = std::make_unique<FirstPaintExit>(form.get());
        app.installEventFilter(probe.get());
    }
    form->show();
    return app.exec();
}

}  // namespace mirel
