#pragma once
// The user's own git, run as a child process with its arguments as a list (never
// through a shell), so that their ssh keys and agent, credential helpers and
// ~/.gitconfig apply as to any other repository of theirs.
#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace mirel {

// A git command that failed in a way the user can act on. `kind` says which.
class GitError : public Error {
public:
    enum class Kind {
        Failed,          // anything else: git's own message is in the text
        NoGit,           // no git program on PATH
        Unreachable,     // the remote cannot be reached (host, network, path)
        Authentication,  // the remote refused the login
        NotARepository,  // the remote is no git repository
        NotMirel,        // the remote holds no Mirel folder
        Busy,            // another git holds the repository's lock
        Cancelled,       // the caller stopped it (the window is closing)
    };
    GitError(Kind kind, const std::string& message) : Error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct GitOutput {
    int status = 0;
    std::string out, err;
};

class Git {
public:
    // Runs git on the repository of `folder` (ending in "/"): its .git and its files,
    // never a repository around it. Throws GitError(NoGit) when PATH holds no git.
    explicit Git(std::string folder);

    // The git program on PATH; empty when there is none.
    static std::string findProgram();

    const std::string& folder() const { return folder_; }
    // Whether the folder is a repository of its own (it holds .git).
    bool isRepository() const;

    // Without a terminal to ask on (the window), git and ssh never wait for typed
    // passwords: they use the user's agent, helpers and askpass, or fail.
    void setInteractive(bool interactive) { interactive_ = interactive; }
    // While `*stop` is true, a running git is ended and GitError(Cancelled) thrown.
    void setStop(const std::atomic<bool>* stop) { stop_ = stop; }
    // Extra NAME=VALUE pairs for the commands that follow (a temporary index).
    void setEnvironment(std::vector<std::pair<std::string, std::string>> env) {
        env_ = std::move(env);
    }

    // Runs `git <args>` in the folder, `input` on its standard input. Throws Error only
    // when git cannot be started.
    GitOutput run(const std::vector<std::string>& args, std::string_view input = {}) const;
    // The same; a non-zero exit throws GitError with git's message. Returns stdout.
    std::string check(const std::vector<std::string>& args, std::string_view input = {}) const;
    // A command that talks to `remote` (fetch, push, ls-remote): a failure is told as
    // unreachable, refused login or no repository where git's message says so.
    GitOutput talk(const std::string& remote, const std::vector<std::string>& args) const;

private:
    std::string folder_;
    std::string program_;
    bool interactive_ = true;
    const std::atomic<bool>* stop_ = nullptr;
    std::vector<std::pair<std::string, std::string>> env_;
};

// What a failed talk to `remote` means, from git's message.
GitError remoteError(const std::string& remote, const std::string& gitMessage);

// The first line of git's message that says what went wrong ("fatal: ..." or
// "error: ..."), without the prefix; the whole text when none does.
std::string gitReason(std::string_view message);

}  // namespace mirel
