#pragma once
// Runs the test server on the session bus the test command started, and calls it with
// gdbus, as the browser's host or any other client would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/testutil.h"

namespace mirel::test {

inline std::string serverPath() {
    return std::string(MIREL_BINARY_DIR) + "/tests/mirel-test-server";
}

// A GVariant text string, quoted again for the shell.
inline std::string gvString(const std::string& s) {
    std::string v = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\') v += '\\';
        if (c == '\n') {
            v += "\\n";
            continue;
        }
        v += c;
    }
    v += "'";
    std::string sh = "'";
    for (char c : v) sh += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return sh + "'";
}

inline std::string gdbusCommand(const std::string& method, const std::string& args) {
    return "timeout 20 gdbus call --session --dest mirel.MirelApp --object-path /MirelApp"
           " --method mirel.IMirelApp." +
           method + " " + args + " 2>&1";
}

// gdbus's output: "()" on success, the error otherwise.
inline std::string call(const std::string& method, const std::string& args, int* status = nullptr) {
    std::string out;
    int rc = run(gdbusCommand(method, args), &out);
    if (status) *status = rc;
    return out;
}

// Polls until `done` holds; false when it does not within `limit`, which only ends a
// test that would otherwise hang.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// One started process, ended by the test whatever happens.
class Process {
public:
    explicit Process(std::vector<std::string> argv) {
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> a;
            for (auto& s : argv) a.push_back(s.data());
            a.push_back(nullptr);
            execv(a[0], a.data());
            _exit(127);
        }
    }
    ~Process() {
        if (pid_ <= 0 || exited_) return;
        kill(pid_, SIGTERM);
        const int status = wait(checkEnd_ ? std::chrono::seconds(60) : std::chrono::seconds(3));
        if (status == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        // A sanitizer report at the program's end (a leak) makes the status non-zero.
        if (checkEnd_) {
            EXPECT_EQ(status, 0) << "the program did not end cleanly on SIGTERM";
        }
    }
    // The program handles SIGTERM: the test's end checks that it then exits with 0.
    void checkEnd() { checkEnd_ = true; }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }

    // The exit status, -1 when killed by a signal, -2 when still running after `limit`.
    int wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int st = 0;
            pid_t r = waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            if (std::chrono::steady_clock::now() > end) return -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    bool checkEnd_ = false;
};

inline std::vector<std::string> logLines(const std::string& path) {
    std::vector<std::string> lines;
    if (!exists(path)) return lines;
    std::string all = readBytes(path), line;
    for (char c : all) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

inline bool waitForLine(const std::string& path, const std::string& line,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& l : logLines(path))
            if (l == line) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The bus reaps a program it starts on demand, so nobody would see how that program
// ended: this has the bus start it through a shell that writes the exit status to
// `statusFile` once it ends (a sanitizer's report makes it non-zero). Call it after
// the program wrote its activation file.
inline void recordExitOfActivated(const std::string& serviceFile, const std::string& statusFile) {
    const std::string script = statusFile + ".sh";
    writeBytes(script, "\"$@\"\necho $? >'" + statusFile + ".part'\nmv '" + statusFile +
                           ".part' '" + statusFile + "'\n");
    const std::string service = readBytes(serviceFile);
    const std::size_t exec = service.find("\nExec=");
    ASSERT_NE(exec, std::string::npos) << service;
    writeBytes(serviceFile, service.substr(0, exec + 6) + "/bin/sh '" + script + "' " +
                                service.substr(exec + 6));
}

// The exit status recordExitOfActivated wrote, waiting for the program to end;
// "still running" when it does not end within `limit`.
inline std::string exitOfActivated(const std::string& statusFile,
                                   std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!exists(statusFile)) {
        if (std::chrono::steady_clock::now() > end) return "still running";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string status = readBytes(statusFile);
    if (!status.empty() && status.back() == '\n') status.pop_back();
    return status;
}

// A private bus's configuration whose only folder of activation files is `serviceDir`
// (the machine's own are never read), for a test that starts a bus of its own.
inline void writeBusConfig(const std::string& path, const std::string& serviceDir) {
    writeBytes(
        path,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
        "<servicedir>" +
            serviceDir +
            "</servicedir>\n"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
}

// A temporary folder with its own registry store and activation file, and the log of
// the scripted window.
struct BusTest : ::testing::Test {
    TempDir dir;
    std::string logPath = dir / "window.log";
    void SetUp() override {
        setenv("MIREL_TEST_LOG", logPath.c_str(), 1);
        setenv("MIREL_TEST_MAX_SECONDS", "30", 1);
    }
    // Starts the server with the switches and waits until it serves.
    std::unique_ptr<Process> startServer(std::vector<std::string> switches = {}) {
        switches.insert(switches.begin(), serverPath());
        auto p = std::make_unique<Process>(switches);
        p->checkEnd();
        EXPECT_TRUE(waitForLine(logPath, "ready")) << "the server did not come up";
        return p;
    }
    std::vector<std::string> log() const { return logLines(logPath); }
};

}  // namespace mirel::test
