#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "page/startjob.h"
#include "platform/progfolder.h"
#include "ui/app.h"

int main(int argc, char** argv) {
    // Dates on the page follow the user's regional settings.
    std::setlocale(LC_TIME, "");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const mirel::CommandLine cmd = mirel::parseCommandLine(args);
    if (cmd.help) {
        std::fputs(mirel::usageText(), stdout);
        return 0;
    }
    if (cmd.start) {
        try {
            mirel::runStart(mirel::programFolder());
            // The catalogue is left to the process's end, not freed line by line.
            std::fflush(nullptr);
            std::_Exit(0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    // Without any display Qt would abort with a terse message; say what to do instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs("mirel: no display to open the window on.\n"
                   "Run it in a desktop session or under a virtual X server (xvfb-run -a mirel),\n"
                   "or write the page without a window: mirel -start\n",
                   stderr);
        return 1;
    }
    return mirel::runWindow(argc, argv, mirel::programFolder());
}
