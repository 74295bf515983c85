#pragma once
// The real program in a folder of its own, as a user installs a portable copy, and
// what the tests look at around it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "automation/bus/busfixture.h"
#include "platform/folder/folderlock.h"
#include "support/testutil.h"

namespace mirel::test {

// A program folder holding a copy of the executable.
struct ProgramFolder {
    TempDir dir;
    std::string exe = dir / "mirel";
    ProgramFolder() { copyProgram(dir.path()); }
    // Runs the program with `args` (shell words) from /, its output and errors in `out`.
    int run(const std::string& args, std::string* out) const {
        return test::run("cd / && '" + exe + "' " + args + " 2>&1", out);
    }
    // Runs a shell script in the folder under its own X server, to drive the window as a
    // user does (xdotool); every wait in it is bounded by the whole run's time limit, so
    // a fault fails instead of hanging.
    int underX(const std::string& script, std::string* out) const {
        // On the X server (the tests run offscreen otherwise) and on no session bus.
        writeBytes(dir / "script.sh",
                   "set -u\ncd '" + dir.path() +
                       "'\nexport QT_QPA_PLATFORM=xcb\nunset DBUS_SESSION_BUS_ADDRESS\n" + script);
        return test::run("timeout -k 5 600 xvfb-run -a -s '-screen 0 1024x768x24' bash '" +
                             dir / "script.sh" + "' 2>&1",
                         out);
    }
};

// What underX() needs.
inline bool haveXTools() {
    return test::run(
               "command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
               "command -v xprop >/dev/null") == 0;
}

// Every regular file under `folder` with its size and a digest of its bytes (a failure
// message shows the digests, not the bytes), except the lock files, whose first user
// creates them and whose holders stamp them. The executable, tens of megabytes read
// for every look, is known by its size and modification time instead.
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename();
        if (!e.is_regular_file() || name == kFolderLockName || name == kTurnLockName) continue;
        if (e.file_size() > (1u << 20)) {
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            files[e.path().string()] = std::to_string(st.st_size) + " bytes, changed " +
                                       std::to_string(st.st_mtim.tv_sec) + "." +
                                       std::to_string(st.st_mtim.tv_nsec);
            continue;
        }
        const std::string bytes = readBytes(e.path().string());
        files[e.path().string()] = std::to_string(bytes.size()) + " bytes, digest " +
                                   std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

// Whether process `pid` holds an flock on `path` (after /proc/locks), `exclusive`
// or shared. Looking takes no lock, so it never gets in the holder's way.
inline bool holdsLock(pid_t pid, const std::string& path, bool exclusive) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string id, kind, advisory, mode, owner, where;
        in >> id >> kind;
        if (kind == "->") in >> kind;  // a waiter (flock without LOCK_NB)
        in >> advisory >> mode >> owner >> where;
        if (kind != "FLOCK" || owner != std::to_string(pid)) continue;
        const auto colon = where.rfind(':');
        if (colon == std::string::npos || where.substr(colon + 1) != std::to_string(st.st_ino))
            continue;
        if ((mode == "WRITE") == exclusive) return true;
    }
    return false;
}

// Waits until `done` holds, checking every 20 ms; false after `limit` (a bound for a
// test gone wrong, never a measure of speed).
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace mirel::test
