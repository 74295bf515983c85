#include "sync/git.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/textfile.h"

extern char** environ;

namespace mirel {

namespace {

// Variables that would point git at another repository than the folder's own (set,
// for one, when git runs Mirel as its merge driver).
constexpr const char* kRepositoryVariables[] = {
    "GIT_DIR",
    "GIT_WORK_TREE",
    "GIT_INDEX_FILE",
    "GIT_OBJECT_DIRECTORY",
    "GIT_COMMON_DIR",
    "GIT_NAMESPACE",
    "GIT_PREFIX",
    "GIT_ALTERNATE_OBJECT_DIRECTORIES",
    "GIT_QUARANTINE_PATH",
    "GIT_REFLOG_ACTION",
    "LC_ALL",
    "LANGUAGE",
    "GIT_TERMINAL_PROMPT",
};

bool dropped(std::string_view entry) {
    const std::size_t eq = entry.find('=');
    const std::string_view name = entry.substr(0, eq);
    for (const char* v : kRepositoryVariables)
        if (name == v) return true;
    return false;
}

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw Error(std::string("Cannot run git: ") + std::strerror(errno));
    }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void close(int i) {
        if (fd[i] >= 0) ::close(fd[i]);
        fd[i] = -1;
    }
};

bool contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

}  // namespace

std::string Git::findProgram() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (true) {
        const std::size_t colon = dirs.find(':');
        // An empty entry is the current folder.
        const std::string_view dir = dirs.substr(0, colon);
        std::string candidate = dir.empty() ? std::string("./git") : std::string(dir) + "/git";
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

Git::Git(std::string folder) : folder_(std::move(folder)), program_(findProgram()) {
    if (program_.empty())
        throw GitError(GitError::Kind::NoGit,
                       "Sync needs git, and no git program was found on PATH; install git "
                       "(apt install git) and try again");
}

bool Git::isRepository() const { return directoryExists(folder_ + ".git"); }

GitOutput Git::run(const std::vector<std::string>& args, std::string_view input) const {
    if (stop_ && stop_->load()) throw GitError(GitError::Kind::Cancelled, "The sync was stopped");
    // The folder's own repository, whatever lies around it.
    std::vector<std::string> argv = {program_, "--git-dir=" + folder_ + ".git",
                                     "--work-tree=" + folder_, "-C", folder_};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!dropped(*e)) env.emplace_back(*e);
    // Git's messages are read, so they come in one language.
    env.emplace_back("LC_ALL=C");
    if (!interactive_) env.emplace_back("GIT_TERMINAL_PROMPT=0");
    for (const auto& [name, value] : env_) {
        std::string e = name;
        e += '=';
        e += value;
        env.push_back(std::move(e));
    }
    std::vector<char*> cenv;
    cenv.reserve(env.size() + 1);
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    // Nothing else of this process (the folder's locks above all) goes with git, nor
    // with what git leaves running (an ssh connection, a gc in the background).
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // No terminal to ask on: ssh then asks through the user's askpass, or fails.
    if (!interactive_) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program_.c_str(), &actions, &attr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) throw Error("Cannot run " + program_ + ": " + std::strerror(rc));
    in.close(0);
    out.close(1);
    err.close(1);

    GitOutput result;
    std::size_t written = 0;
    if (input.empty()) in.close(1);
    std::array<char, 65536> buf;
    bool stopped = false;
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        if (stop_ && stop_->load() && !stopped) {
            stopped = true;
            // Without a terminal git leads a session of its own: end ssh with it.
            ::kill(interactive_ ? pid : -pid, SIGTERM);
        }
        pollfd fds[3];
        int n = 0;
        int outAt = -1, errAt = -1, inAt = -1;
        if (out.fd[0] >= 0) fds[outAt = n++] = {out.fd[0], POLLIN, 0};
        if (err.fd[0] >= 0) fds[errAt = n++] = {err.fd[0], POLLIN, 0};
        if (in.fd[1] >= 0) fds[inAt = n++] = {in.fd[1], POLLOUT, 0};
        // Woken now and then to see whether the caller wants it stopped.
        if (::poll(fds, static_cast<nfds_t>(n), stop_ ? 100 : -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto drain = [&](int at, Pipe& p, std::string& into) {
            if (at < 0 || !(fds[at].revents & (POLLIN | POLLHUP | POLLERR))) return;
            const ssize_t got = ::read(p.fd[0], buf.data(), buf.size());
            if (got > 0)
                into.append(buf.data(), static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                p.close(0);
        };
        drain(outAt, out, result.out);
        drain(errAt, err, result.err);
        if (inAt >= 0 && (fds[inAt].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = ::write(in.fd[1], input.data() + written,
                                        std::min<std::size_t>(input.size() - written, 65536));
            if (put > 0) written += static_cast<std::size_t>(put);
            if (put < 0 && errno != EINTR && errno != EAGAIN) written = input.size();
            if (written >= input.size()) in.close(1);
        }
    }
    in.close(1);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stopped) throw GitError(GitError::Kind::Cancelled, "The sync was stopped");
    return result;
}

std::string gitReason(std::string_view message) {
    std::string_view rest = message;
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        for (std::string_view prefix : {"fatal: ", "error: "})
            if (line.substr(0, prefix.size()) == prefix) {
                line.remove_prefix(prefix.size());
                return std::string(line);
            }
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    std::string whole(message);
    while (!whole.empty() && (whole.back() == '\n' || whole.back() == '\r')) whole.pop_back();
    return whole;
}

std::string Git::check(const std::vector<std::string>& args, std::string_view input) const {
    GitOutput r = run(args, input);
    if (r.status != 0) {
        const std::string reason = gitReason(r.err.empty() ? r.out : r.err);
        if (contains(r.err, ".lock': File exists"))
            throw GitError(GitError::Kind::Busy,
                           "Another git command is working in " + folder_ +
                               " (its lock file is there); try again when it has ended: " + reason);
        throw GitError(GitError::Kind::Failed, "git " + (args.empty() ? "" : args[0]) +
                                                   " failed in " + folder_ + ": " + reason);
    }
    return std::move(r.out);
}

GitOutput Git::talk(const std::string& remote, const std::vector<std::string>& args) const {
    GitOutput r = run(args);
    // A push the remote refused is the caller's to handle: it may have lost a race.
    if (r.status != 0 && !contains(r.out, "rejected]") && !contains(r.err, "rejected]"))
        throw remoteError(remote, r.err);
    return r;
}

GitError remoteError(const std::string& remote, const std::string& gitMessage) {
    const std::string reason = gitReason(gitMessage);
    auto says = [&gitMessage](std::initializer_list<std::string_view> marks) {
        for (std::string_view s : marks)
            if (contains(gitMessage, s)) return true;
        return false;
    };
    // Looked for in this order: ssh reports a refused key with "Permission denied",
    // and only then git's general "Could not read from remote repository".
    if (says({"Authentication failed", "Permission denied", "could not read Username",
              "could not read Password", "terminal prompts disabled", "Access denied",
              "returned error: 401", "returned error: 403", "Host key verification failed"}))
        return GitError(GitError::Kind::Authentication,
                        "The remote " + remote +
                            " refused the login (check the ssh key, agent or stored "
                            "credentials that git uses for it): " +
                            reason);
    if (says({"Could not resolve host", "Connection refused", "Failed to connect",
              "unable to connect", "Connection timed out", "No route to host",
              "Network is unreachable", "Connection reset",
              "Temporary failure in name resolution"}))
        return GitError(GitError::Kind::Unreachable,
                        "The remote " + remote + " cannot be reached: " + reason);
    if (says({"does not appear to be a git repository", "not a git repository",
              "Repository not found", "repository not exported", "returned error: 404",
              "not found"}))
        return GitError(
            GitError::Kind::NotARepository,
            "The remote " + remote + " is no git repository that can be read: " + reason);
    if (says({"Could not read from remote repository", "unable to access", "remote end hung up"}))
        return GitError(GitError::Kind::Unreachable,
                        "The remote " + remote + " cannot be reached: " + reason);
    return GitError(GitError::Kind::Failed,
                    "git could not talk to the remote " + remote + ": " + reason);
}

}  // namespace mirel
