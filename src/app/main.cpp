#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>

#include "app/cmdline.h"
#include "app/jobrun.h"
#include "app/program.h"
#include "app/querycmds.h"
#include "automation/busreload.h"
#include "automation/registration.h"
#include "automation/startmode.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"

namespace {

std::string executablePath() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("mirel") : p.string();
}

}  // namespace

int main(int argc, char** argv) {
    // Dates on the page follow the user's regional settings.
    std::setlocale(LC_TIME, "");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const mirel::CommandLine cmd = mirel::parseCommandLine(args);
    // Nothing is written before the whole command line is known to be right.
    if (!cmd.error.empty()) {
        std::cerr << mirel::commandLineError(cmd) << '\n';
        return 1;
    }
    const mirel::ProgramFolderChoice folder = mirel::chooseProgramFolder(mirel::executableFolder());
    if (cmd.help) {
        std::cout << mirel::usageText(folder);
        return 0;
    }
    try {
        mirel::prepareProgramFolder(folder);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    if (cmd.job != mirel::Job::None) {
        const int status =
            mirel::isQueryJob(cmd.job)
                ? mirel::runQueryJob(cmd, folder.folder, std::cout, std::cerr, isatty(2) == 1)
                : mirel::runJob(cmd, folder.folder, std::cout, std::cerr);
        // A catalogue still in memory is left to the process's end, not freed line by line.
        std::fflush(nullptr);
        std::_Exit(status);
    }

    // Every start registers the server anew (a moved program re-registers itself by
    // being started); -regserver and -unregserver end here, before any window.
    const mirel::StartMode mode = mirel::detectStartMode(args);
    const std::string exe = executablePath();
    const bool opensWindow =
        mode != mirel::StartMode::Register && mode != mirel::StartMode::Unregister;

    // Without any display Qt would abort with a terse message; say what to do instead,
    // before anything is registered for a window that cannot open.
    if (opensWindow && !cmd.platformGiven && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs(
            "mirel: no display to open the window on.\n"
            "Run it in a desktop session or under a virtual X server (xvfb-run -a mirel),\n"
            "or write the page without a window: mirel -start\n",
            stderr);
        return 1;
    }
    const mirel::Layout layout =
        folder.installed() ? mirel::Layout::Installed : mirel::Layout::Portable;
    bool activationWritten = false;
    try {
        mirel::RegistryStore store;
        std::string error;
        if (auto status =
                mirel::updateRegistration(mode, store, exe, &error, layout, &activationWritten)) {
            if (*status != 0) std::fprintf(stderr, "%s\n", error.c_str());
            // Registered: the bus reads the new activation file now, not at the next login.
            if (*status == 0 && activationWritten) {
                QCoreApplication core(argc, argv);
                QString why;
                if (!mirel::reloadBusConfiguration(QDBusConnection::sessionBus(), &why))
                    std::fprintf(stderr, "mirel: %s\n",
                                 qPrintable(mirel::activationDelayedNotice(why)));
            }
            return *status;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return mirel::runProgram(argc, argv, mode, folder.folder, exe, layout, cmd.fromClipboard,
                             activationWritten);
}
