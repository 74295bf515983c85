// The program folder's lock: a window holds it alone, commands take turns, each tells
// the other apart, and a killed holder's lock goes with its process.
#include "platform/folder/folderlock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/error.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using namespace std::chrono_literals;

enum class Kind { Window, Command };

// A process that holds the folder as `kind` until it is killed.
class Holder {
public:
    Holder(const std::string& folder, Kind kind) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            FolderLock lock(folder);
            if (kind == Kind::Window)
                lock.holdForWindow();
            else
                lock.holdForCommand();
            (void)!::write(ready[1], "y", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    ~Holder() { kill(); }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

TEST(FolderLock, EachWriterTellsWhoHoldsTheFolder) {
    struct Case {
        const char* what;
        Kind first;
        bool killed;
        Kind then;
        std::string outcome;  // "held", "window open", or the Error's text; @ folder, # pid
    } const cases[] = {
        {"command after command", Kind::Command, false, Kind::Command,
         "The program folder @ is busy: another mirel command (process #) has not finished in "
         "200 ms; try again later"},
        {"window after command", Kind::Command, false, Kind::Window,
         "The program folder @ is busy: a mirel command (process #) has not finished in 200 ms; "
         "try again later"},
        {"command beside a window", Kind::Window, false, Kind::Command, "window open"},
        {"window after window", Kind::Window, false, Kind::Window,
         "The window is already open on the program folder @"},
        {"command after a killed command", Kind::Command, true, Kind::Command, "held"},
        {"window after a killed command", Kind::Command, true, Kind::Window, "held"},
        {"command after a killed window", Kind::Window, true, Kind::Command, "held"},
        {"window after a killed window", Kind::Window, true, Kind::Window, "held"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Holder first(dir.path(), c.first);
        const std::string pid = std::to_string(first.pid());
        if (c.killed) first.kill();
        std::string outcome;
        FolderLock lock(dir.path());
        try {
            if (c.then == Kind::Window) {
                lock.holdForWindow(200ms);
                outcome = "held";
            } else {
                outcome = lock.holdForCommand(200ms) ? "held" : "window open";
            }
        } catch (const Error& e) {
            outcome = e.what();
        }
        std::string expected = c.outcome;
        if (auto at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, dir.path());
        if (auto at = expected.find('#'); at != std::string::npos) expected.replace(at, 1, pid);
        EXPECT_EQ(outcome, expected);
    }
}

// A waiter gets the folder once the holder lets go, never before.
TEST(FolderLock, AWaiterHoldsTheFolderOnceTheCommandBeforeItIsDone) {
    for (Kind waiter : {Kind::Command, Kind::Window}) {
        test::TempDir dir;
        auto before = std::make_unique<FolderLock>(dir.path());
        ASSERT_TRUE(before->holdForCommand());
        FolderLock lock(dir.path());
        bool held = false;
        std::thread waiting([&] {
            if (waiter == Kind::Window) {
                lock.holdForWindow(60s);
                held = true;
            } else {
                held = lock.holdForCommand(60s);
            }
        });
        before.reset();
        waiting.join();
        EXPECT_TRUE(held);
        // And it holds the folder now.
        FolderLock next(dir.path());
        if (waiter == Kind::Window) {
            EXPECT_FALSE(next.holdForCommand(100ms));
        } else {
            EXPECT_THROW(next.holdForCommand(100ms), Error);
        }
    }
}

}  // namespace
}  // namespace mirel
