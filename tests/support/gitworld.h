#pragma once
// The git world of a sync test: its own home, git configuration and state folders,
// so that no test reads the developer's ~/.gitconfig; bare remotes on a path; program
// folders beside them; and a git daemon on 127.0.0.1 for remotes reached over the
// network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testutil.h"

namespace mirel::test {

class GitWorld {
public:
    GitWorld();
    ~GitWorld();
    GitWorld(const GitWorld&) = delete;
    GitWorld& operator=(const GitWorld&) = delete;

    TempDir dir;
    // A bare repository, empty, on branch main.
    std::string bareRemote(const std::string& name = "remote.git");
    // A new program folder `name`/ holding these catalogue lines as main.tex (none:
    // no catalogue).
    std::string folder(const std::string& name, const std::vector<std::string>& catalogue = {});
    // The same with the program beside it (a hard link to the built one), for the
    // command line.
    std::string programFolder(const std::string& name,
                              const std::vector<std::string>& catalogue = {});

    // Runs git with shell words `args` in `where`; its output in `out`.
    int git(const std::string& where, const std::string& args, std::string* out = nullptr) const;
    // Runs the program of a program folder with shell words `args` (and `env` before
    // it), output and errors in `out`.
    int mirel(const std::string& folder, const std::string& args, std::string* out = nullptr,
              const std::string& env = {}) const;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// `git daemon` serving the repositories under `base` on 127.0.0.1 only, pushes
// allowed, on a port the kernel found free; stopped with the object.
class GitDaemon {
public:
    explicit GitDaemon(const std::string& base);
    ~GitDaemon();
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;
    // "git://127.0.0.1:PORT/name".
    std::string url(const std::string& name) const;
    bool running() const { return pid_ > 0; }

private:
    int pid_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on (found free by the kernel).
int freePort();

// The catalogue's lines: "[Section]" headers and link lines, CR LF after each.
std::string catalogueBytes(const std::vector<std::string>& lines);

}  // namespace mirel::test
