#include "app/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QSessionManager>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/endsignals.h"
#include "app/windowtarget.h"
#include "automation/automationserver.h"
#include "automation/busreload.h"
#include "automation/hostmanifests.h"
#include "automation/singleinstance.h"
#include "platform/folder/folderlock.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"
#include "ui/browser/browsercommands.h"
#include "ui/commands/pagecommands.h"
#include "ui/desktop.h"
#include "ui/lazyicon.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/session/closing.h"
#include "ui/session/suppliedfiles.h"
#include "ui/tray/trayicon.h"
#include "ui/tray/windowhooks.h"
#include "ui/window/app.h"
#include "ui/window/mainwindow.h"

namespace mirel {

namespace {

// Runs `then` once, at the window's first paint.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> then)
        : window_(window), then_(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (then_ && e->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            const std::function<void()> then = std::move(then_);
            then_ = nullptr;
            then();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
};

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
               const std::string& executable, Layout layout, bool fromClipboard, bool reloadBus) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirel"));
    // The style's standard pictures are made when first drawn, once each.
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name()))
        QApplication::setStyle(new LazyIconStyle(base));
    // Docks and task switchers find the launcher by it: the desktop entry's id (its
    // StartupWMClass is the application's name, which X11 gets as the window class).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.mirel"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A copy started for the first time (or moved): the browser's links reach it in
    // this login session too, once the bus has read the activation file just written.
    if (reloadBus) {
        QString why;
        if (!reloadBusConfiguration(bus, &why))
            std::fprintf(stderr, "mirel: %s\n", qPrintable(activationDelayedNotice(why)));
    }

    // Two programs on one catalogue would overwrite each other's edits at their close.
    SingleInstance instance(programFolder, bus);
    using Request = SingleInstance::Request;
    const Request request = fromClipboard               ? Request::AddFromClipboard
                            : mode == StartMode::Normal ? Request::UserStart
                                                        : Request::Raise;
    if (instance.claim(request) == SingleInstance::Claim::RaisedOther) return 0;
    // What keeps the files safe, bus or no bus: the window holds the folder for its
    // whole life, so no command writes underneath it and no second window opens on it.
    // Taken before anything is read, after the commands running now have finished.
    FolderLock folderLock(programFolder);
    try {
        folderLock.holdForWindow();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirel: %s\n", e.what());
        return 1;
    }
    // A portable folder that holds only the program gets the files it is supplied with;
    // an installed one got them from share/mirel/. A folder that cannot take them still
    // opens, with the built-in texts.
    if (layout == Layout::Portable) {
        try {
            supplyBuiltInFiles(programFolder);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "mirel: %s\n", e.what());
        }
    }

    QtPrompter prompter;
    QtDesktop desktop;
    RegistryStore registry;
    std::function<void()> writeHostManifests;
    if (layout == Layout::Portable) {
        const std::string host = folderOf(executable) + "mirel-native-host";
        writeHostManifests = [host] { writeNativeHostManifests(host, homeFolder()); };
    }
    std::unique_ptr<TForm1> form =
        createWindows(programFolder, prompter, desktop, registry, std::move(writeHostManifests));
    QObject::connect(&instance, &SingleInstance::raiseRequested, &form->hooks(),
                     &WindowHooks::ApplicationRestore);
    // After the later start has its answer: the dialog runs its own loop.
    QObject::connect(&instance, &SingleInstance::addFromClipboardRequested, &form->browser(),
                     &BrowserCommands::FromClipClick, Qt::QueuedConnection);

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
    // The user started the program while it served a client: it stays.
    QObject::connect(&instance, &SingleInstance::userStarted, &server,
                     &AutomationServer::userStarted);
    form->setCloseQuestion([&server, &prompter] {
        if (server.mode() != StartMode::Automation || server.liveClients() == 0) return true;
        return prompter.confirmDefaultNo(msg(Msg::ClientsConnected));
    });

    // The session ends without asking: a signal saves as Exit does and ends the process
    // at once (a question or a command that was open goes with it); the session
    // manager's request saves and leaves ending to the manager.
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, form.get(), [&form](int) {
        const bool saved = saveAtSessionEnd(*form);
        endAfterSignal(saved ? 0 : 1);
    });
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, form.get(),
        [&form](QSessionManager&) { saveAtSessionEnd(*form); }, Qt::DirectConnection);

    // Shown even while no tray is there: a tray host that comes later gets the icon,
    // and minimising asks whether one is there at that moment. Made once the window
    // has painted, which it need not wait for; at once when the window starts minimised.
    std::unique_ptr<TrayIcon> tray;
    auto makeTray = [&tray, &form] {
        if (tray) return;
        tray = std::make_unique<TrayIcon>(form->windowIcon());
        wireTray(*tray, *form);
        tray->show();
        form->attachTray(*tray);
    };
    FirstPaint trayAfterPaint(form.get(), [&app, makeTray] {
        QMetaObject::invokeMethod(&app, makeTray, Qt::QueuedConnection);
    });
    app.installEventFilter(&trayAfterPaint);

    // For measuring start-up: ends the process at the window's first paint, at once: what
    // comes after it (freeing a large catalogue line by line) is no part of the window
    // appearing.
    std::unique_ptr<FirstPaint> probe;
    if (qEnvironmentVariableIsSet("MIREL_EXIT_AT_FIRST_PAINT")) {
        probe = std::make_unique<FirstPaint>(form.get(), [] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
        app.installEventFilter(probe.get());
    }
    form->show();
    if (form->isMinimized()) makeTray();
    if (fromClipboard)
        QMetaObject::invokeMethod(&form->browser(), &BrowserCommands::FromClipClick,
                                  Qt::QueuedConnection);
    return QApplication::exec();
}

}  // namespace mirel
