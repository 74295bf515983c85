#include "support/gitworld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace mirel::test {

namespace {

// What the world sets for the test process and every child: the test's own home and
// git configuration, and git's upkeep in the foreground, so nothing outlives a test.
std::vector<std::pair<std::string, std::string>> worldEnvironment(const std::string& dir) {
    return {{"HOME", dir + "home"},
            {"XDG_STATE_HOME", dir + "home/state"},
            {"GIT_CONFIG_GLOBAL", dir + "home/gitconfig"},
            {"GIT_CONFIG_NOSYSTEM", "1"},
            {"GIT_CONFIG_COUNT", "2"},
            {"GIT_CONFIG_KEY_0", "gc.autoDetach"},
            {"GIT_CONFIG_VALUE_0", "false"},
            {"GIT_CONFIG_KEY_1", "maintenance.autoDetach"},
            {"GIT_CONFIG_VALUE_1", "false"},
            {"TZ", "UTC"}};
}

std::string shellQuoted(const std::string& s) { return "'" + replaceAll(s, "'", "'\\''") + "'"; }

}  // namespace

GitWorld::GitWorld() {
    std::filesystem::create_directories(dir / "home/state");
    for (const auto& [name, value] : worldEnvironment(dir.path())) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? old : std::string("\x01"));
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

GitWorld::~GitWorld() {
    for (const auto& [name, value] : saved_) {
        if (value == "\x01")
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

std::string GitWorld::bareRemote(const std::string& name) {
    std::string path = dir / name;
    EXPECT_EQ(run("git init -q --bare -b main " + shellQuoted(path)), 0);
    return path;
}

std::string GitWorld::folder(const std::string& name, const std::vector<std::string>& catalogue) {
    std::string path = dir / (name + "/");
    std::filesystem::create_directories(path);
    if (!catalogue.empty()) writeBytes(path + "main.tex", catalogueBytes(catalogue));
    return path;
}

std::string GitWorld::programFolder(const std::string& name,
                                    const std::vector<std::string>& catalogue) {
    std::string path = folder(name, catalogue);
    std::filesystem::create_hard_link(std::string(MIREL_BINARY_DIR) + "/mirel", path + "mirel");
    return path;
}

int GitWorld::git(const std::string& where, const std::string& args, std::string* out) const {
    return run("git -C " + shellQuoted(where) + " " + args + " 2>&1", out);
}

int GitWorld::mirel(const std::string& folder, const std::string& args, std::string* out,
                    const std::string& env) const {
    return run("cd / && " + env + " " + shellQuoted(folder + "mirel") + " " + args + " 2>&1", out);
}

std::string catalogueBytes(const std::vector<std::string>& lines) {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A blank line closes each section, as the program writes it.
        if (i > 0 && !lines[i].empty() && lines[i][0] == '[') all.emplace_back();
        all.push_back(lines[i]);
    }
    all.emplace_back();
    return crlf(all);
}

int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "no free port";
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

GitDaemon::GitDaemon(const std::string& base) {
    // The kernel's free port may be taken before the daemon binds it: try a few.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = freePort();
        std::vector<std::string> args = {"git",
                                         "daemon",
                                         "--listen=127.0.0.1",
                                         "--port=" + std::to_string(port_),
                                         "--base-path=" + base,
                                         "--export-all",
                                         "--enable=receive-pack",
                                         "--reuseaddr",
                                         "--informative-errors",
                                         base};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "git", &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        if (pid < 0) continue;
        // Ready once it accepts a connection.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool ready = false;
        while (!ready && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) break;  // it could not bind
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port_));
            ready = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ready) {
            pid_ = pid;
        } else {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

GitDaemon::~GitDaemon() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::string GitDaemon::url(const std::string& name) const {
    return "git://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

}  // namespace mirel::test
