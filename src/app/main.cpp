#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/jobrun.h"
#include "app/modules.h"
#include "app/querycmds.h"
#include "app/windowentry.h"
#include "automation/registration.h"
#include "automation/startmode.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"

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
    const std::string exe = mirel::selfExecutable();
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
    // The window and the bus are in a library of their own, which no command loads.
    std::string why;
    // Looked up before anything is registered for a window that cannot open.
    mirel::WindowEntry window = nullptr;
    if (opensWindow)
        window = reinterpret_cast<mirel::WindowEntry>(
            mirel::moduleEntry(exe, mirel::kWindowModule, mirel::kWindowSymbol, &why));
    if (opensWindow && !window) {
        std::fprintf(stderr, "mirel: cannot open the window: %s\n", why.c_str());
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
            // The bus is Qt's, so this is the window's library's; without it the
            // activation counts from the next login.
            if (*status == 0 && activationWritten) {
                const auto reload = reinterpret_cast<mirel::BusReloadEntry>(
                    mirel::moduleEntry(exe, mirel::kWindowModule, mirel::kBusReloadSymbol, &why));
                if (reload)
                    reload(&argc, argv);
                else
                    std::fprintf(stderr,
                                 "mirel: the session bus did not read the new activation file "
                                 "(%s): links from the browser reach this copy after the next "
                                 "login\n",
                                 why.c_str());
            }
            return *status;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return window(&argc, argv, static_cast<int>(mode), folder.folder.c_str(), exe.c_str(),
                  static_cast<int>(layout), cmd.fromClipboard ? 1 : 0, activationWritten ? 1 : 0);
}
