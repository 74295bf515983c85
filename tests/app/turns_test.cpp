// Writers of one program folder take turns: the real program's commands against each
// other, against a window, and against holders that were killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "app/program.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const Lines kCatalogue = {"[Main]", "https://mirel.example.org/|Home", ""};

std::string lockFile(const ProgramFolder& p) { return p.dir / kFolderLockName; }

// The program's window on the folder, without a session bus, so that only the lock can
// tell a command about it.
std::unique_ptr<Process> startWindow(const ProgramFolder& p) {
    auto window = std::make_unique<Process>(Lines{"/usr/bin/env", "-u", "DBUS_SESSION_BUS_ADDRESS",
                                                  "QT_QPA_PLATFORM=offscreen", p.exe});
    const pid_t pid = window->pid();
    EXPECT_TRUE(waitFor([&] { return holdsLock(pid, lockFile(p), true); }))
        << "the window never held the folder";
    return window;
}

// A process of its own that holds a command's turn until it is killed.
pid_t holdTurnInChild(const std::string& folder) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        FolderLock lock(folder);
        const bool held = lock.holdForCommand();
        (void)!::write(ready[1], held ? "y" : "n", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    EXPECT_EQ(c, 'y');
    return pid;
}

void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

const std::string kWindowOpen = "The window is open on the program folder ";

// A command that changes the catalogue, and one that only reads it, against each kind
// of holder of the folder.
TEST(Turns, ACommandAgainstEachHolderOfTheFolder) {
    struct Case {
        const char* holder;
        // Takes hold of the folder; what it returns lets go when destroyed.
        std::function<std::shared_ptr<void>(ProgramFolder&)> hold;
        bool refused;  // the changing command is refused (the reading one always runs)
    };
    const Case cases[] = {
        {"a window's lock in another process",
         [](ProgramFolder& p) {
             auto lock = std::make_shared<FolderLock>(p.dir.path());
             lock->holdForWindow();
             return std::shared_ptr<void>(lock);
         },
         true},
        {"the program's window without a bus",
         [](ProgramFolder& p) { return std::shared_ptr<void>(startWindow(p)); }, true},
        {"the program's window, killed",
         [](ProgramFolder& p) {
             auto window = startWindow(p);
             ::kill(window->pid(), SIGKILL);
             EXPECT_EQ(window->wait(std::chrono::seconds(30)), -1);
             return std::shared_ptr<void>();
         },
         false},
        {"a command, killed while it held its turn",
         [](ProgramFolder& p) {
             killAndReap(holdTurnInChild(p.dir.path()));
             return std::shared_ptr<void>();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        ProgramFolder p;
        writeBytes(p.dir / "main.tex", crlf(kCatalogue));
        writeBytes(p.dir / "mirel.ini", crlf({"[Main]", "File=" + p.dir / "links.htm"}));
        const auto held = c.hold(p);
        std::string out;
        const int status = p.run("-add-link https://b.example/ B -section main", &out);
        if (c.refused) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(out, kWindowOpen + p.dir.path() +
                               "; close it first, or make the change in the window\n");
            EXPECT_EQ(readBytes(p.dir / "main.tex"), crlf(kCatalogue));
        } else {
            EXPECT_EQ(status, 0) << out;
            EXPECT_NE(readBytes(p.dir / "main.tex").find("https://b.example/|B"),
                      std::string::npos);
        }
        EXPECT_EQ(p.run("-start", &out), 0) << out;
        EXPECT_NE(readBytes(p.dir / "links.htm").find("https://mirel.example.org/"),
                  std::string::npos);
    }
}

// The classic race: all at once, each reads the catalogue, adds its link and writes it
// back. Taking turns, every one of them lands.
TEST(Turns, TwentyCommandsStartedAtOnceKeepAllTwentyLinks) {
    ProgramFolder p;
    writeBytes(p.dir / "main.tex", crlf(kCatalogue));
    std::string script;
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        script += "('" + p.exe + "' -add-link https://l" + n + ".example/ 'Link " + n +
                  "' -section Main >'" + p.dir / ("out" + n) + "' 2>&1; echo $? >'" +
                  p.dir / ("status" + n) + "') &\n";
    }
    script += "wait\n";
    ASSERT_EQ(run("cd / && " + script), 0);
    const std::string catalogue = readBytes(p.dir / "main.tex");
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(readBytes(p.dir / ("status" + n)), "0\n") << readBytes(p.dir / ("out" + n));
        EXPECT_EQ(readBytes(p.dir / ("out" + n)), "");
        EXPECT_NE(catalogue.find("https://l" + n + ".example/|Link " + n + "\r\n"),
                  std::string::npos)
            << n;
    }
    // The backup is the catalogue before the last of them: one link fewer.
    const std::string backup = readBytes(p.dir / "main.tex.bak");
    int kept = 0;
    for (int i = 0; i < 20; ++i)
        kept += backup.find("https://l" + std::to_string(i) + ".example/") != std::string::npos;
    EXPECT_EQ(kept, 19);
}

// A command that finds another one running waits for it, and runs once it is done.
TEST(Turns, ACommandWaitsForTheOneBeforeIt) {
    ProgramFolder p;
    writeBytes(p.dir / "main.tex", crlf(kCatalogue));
    auto first = std::make_unique<FolderLock>(p.dir.path());
    ASSERT_TRUE(first->holdForCommand());
    Process second({p.exe, "-add-link", "https://b.example/", "B", "-section", "Main"});
    // Waiting for its turn, it shares the folder lock (so no window can open meanwhile).
    ASSERT_TRUE(waitFor([&] { return holdsLock(second.pid(), lockFile(p), false); }));
    EXPECT_EQ(readBytes(p.dir / "main.tex"), crlf(kCatalogue));
    first.reset();
    EXPECT_EQ(second.wait(std::chrono::seconds(60)), 0);
    EXPECT_NE(readBytes(p.dir / "main.tex").find("https://b.example/|B"), std::string::npos);
}

// One that never finishes is given up on after about ten seconds, with its process id.
TEST(Turns, ACommandThatKeepsTheFolderIsGivenUpOn) {
    ProgramFolder p;
    writeBytes(p.dir / "main.tex", crlf(kCatalogue));
    const pid_t stuck = holdTurnInChild(p.dir.path());
    std::string out;
    EXPECT_EQ(p.run("-del-link https://mirel.example.org/", &out), 1);
    EXPECT_EQ(out, "The program folder " + p.dir.path() +
                       " is busy: another mirel command (process " + std::to_string(stuck) +
                       ") has not finished in 10 seconds; try again later\n");
    EXPECT_EQ(readBytes(p.dir / "main.tex"), crlf(kCatalogue));
    killAndReap(stuck);
}

// No bus to raise the first window: the second one says why it does not open.
TEST(Turns, ASecondWindowWithoutABusIsRefused) {
    ProgramFolder p;
    writeBytes(p.dir / "main.tex", crlf(kCatalogue));
    auto window = startWindow(p);
    std::string out;
    EXPECT_EQ(run("cd / && env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=offscreen timeout 60 '" +
                      p.exe + "' 2>&1",
                  &out),
              1);
    // (Qt may say something of its own about the session first.)
    EXPECT_NE(
        out.find("mirel: The window is already open on the program folder " + p.dir.path() + "\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(window->wait(std::chrono::milliseconds(0)), -2) << "the first window stays";
}

}  // namespace
}  // namespace mirel::test
