// The command line is read whole before anything happens: a mistyped switch opens no
// window (which would block a script until closed) and writes nothing, neither the
// program folder nor the registration of the server, with a display or without one.
#include <gtest/gtest.h>

#include "app/program.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;

// Every file under `folder`, by name relative to it, sorted.
std::vector<std::string> allFiles(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Switches, AMistakeStopsTheProgramBeforeItWritesAnything) {
    struct Case {
        std::string args, message;
    } const cases[] = {
        {"-import-bookmark f.html", "Unknown switch -import-bookmark"},
        {"--start", "Unknown switch --start"},
        {"/Strat", "Unknown switch /Strat"},
        {"-start -x", "Unknown switch -x"},
        {"-regserver -x", "Unknown switch -x"},
        {"-embedding --regserver", "Unknown switch --regserver"},
        {"links.htm", "Unexpected argument: links.htm"},
        {"-start -platform offscreen", "Unexpected argument: -platform"},
        {"-import-text", "Missing argument: -import-text FILE"},
    };
    const std::string environments[] = {
        "env QT_QPA_PLATFORM=offscreen",
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
    };
    for (const std::string& env : environments) {
        for (const Case& c : cases) {
            SCOPED_TRACE(env + " mirel " + c.args);
            ProgramFolder p;
            const auto before = allFiles(p.dir.path());
            std::string out;
            // A window that opened anyway would be ended by the time limit (status 124).
            EXPECT_EQ(
                run("cd / && " + env + " timeout 60 '" + p.exe + "' " + c.args + " 2>&1", &out), 1);
            EXPECT_EQ(out, c.message + " (see mirel -help)\n");
            EXPECT_EQ(allFiles(p.dir.path()), before);
        }
    }
}

}  // namespace
}  // namespace mirel::test
