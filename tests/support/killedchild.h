#pragma once
// A write run in a child process and ended at a chosen moment, for the tests that show
// a killed write loses nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace mirel::test {

struct ChildEnd {
    std::chrono::steady_clock::duration took{};  // from the start of the write to its end
    bool finished = false;                       // the write ran to its end, status 0
    int signal = 0;                              // the signal that ended the child, if any
};

// How the child's write is ended: not at all, by SIGKILL `killAfter` after it starts,
// or by SIGXFSZ the moment a file it writes grows past `fileSizeLimit` bytes (which
// lands inside the write, after its temporary file was made, on any machine).
struct Ending {
    std::chrono::steady_clock::duration killAfter = std::chrono::steady_clock::duration(-1);
    rlim_t fileSizeLimit = 0;
};

// `prepare` runs in the child first (reading what the write needs) and returns the write.
inline ChildEnd runInChild(const std::function<std::function<void()>()>& prepare,
                           Ending ending = {}) {
    using Clock = std::chrono::steady_clock;
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int code = 0;
        try {
            auto write = prepare();
            if (ending.fileSizeLimit > 0) {
                const rlimit none{0, 0};
                ::setrlimit(RLIMIT_CORE, &none);
                const rlimit size{ending.fileSizeLimit, ending.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &size);
            }
            (void)!::write(fds[1], "r", 1);
            write();
            (void)!::write(fds[1], "d", 1);
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    char c = 0;
    const bool ready = ::read(fds[0], &c, 1) == 1;
    const auto start = Clock::now();
    if (ready && ending.killAfter >= Clock::duration::zero()) {
        std::this_thread::sleep_for(ending.killAfter);
        ::kill(pid, SIGKILL);
    }
    // The end of the write, not of the process: a sanitizer's exit takes a while.
    const bool done = ::read(fds[0], &c, 1) == 1;
    ChildEnd end;
    end.took = Clock::now() - start;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    end.finished = ready && done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

}  // namespace mirel::test
