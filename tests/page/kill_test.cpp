// A write killed at any moment loses nothing: a child process replaces a large
// catalogue, page or settings file through the program's own code and is killed
// (SIGKILL) at many points of the write. Each time the file must be wholly old or
// wholly new, and the next run must succeed and leave no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "page/page.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Writer {
    const char* name;
    std::string file;                                                  // the file that is replaced
    std::function<void(const std::string&)> setUp;                     // writes the old files
    std::function<std::function<void()>(const std::string&)> prepare;  // reads; returns the write
};

std::string bigCatalogue() {
    std::string s;
    for (int sec = 0; sec < 200; ++sec) {
        s += "[Section " + std::to_string(sec) + "|st]\r\n";
        for (int l = 0; l < 150; ++l)
            s += "https://example.org/" + std::to_string(sec) + "/" + std::to_string(l) +
                 "|Title " + std::to_string(l) + "|A description of the link\r\n";
        s += "\r\n";
    }
    return s;
}

const Writer kWriters[] = {
    {"catalogue", "main.tex",
     [](const std::string& dir) { test::writeBytes(dir + "main.tex", bigCatalogue()); },
     [](const std::string& dir) -> std::function<void()> {
         auto doc = std::make_shared<CatalogueDocument>(dir);
         doc->LoadRazdels();
         doc->AddToMain("Section 0|st", {"https://new.example.org/|New"});
         return [doc] { doc->SaveMain(); };
     }},
    {"page", "links.htm",
     [](const std::string& dir) {
         test::writeBytes(dir + "main.tex", bigCatalogue());
         test::writeBytes(dir + "links.htm", "the old page\r\n");
     },
     [](const std::string& dir) -> std::function<void()> {
         auto doc = std::make_shared<CatalogueDocument>(dir);
         doc->LoadRazdels();
         return [doc, dir] { writePage(pageInputFor(*doc), dir + "links.htm"); };
     }},
    {"settings", "mirel.ini",
     [](const std::string& dir) {
         std::string ini = "[Main]\r\nTitle=old\r\n[Meta]\r\nCount=60000\r\n";
         for (int n = 0; n < 60000; ++n)
             ini += "Item" + std::to_string(n) + "=<meta name=\"n\" content=\"x\">\r\n";
         test::writeBytes(dir + "mirel.ini", ini);
     },
     [](const std::string& dir) -> std::function<void()> {
         return [dir] { Settings(dir + "mirel.ini").writeString("Main", "Title", "new"); };
     }},
};

// Runs the writer in a child; kills it `delay` after it starts writing (never when
// negative). Returns how long the write took when it was not killed.
Clock::duration runChild(const Writer& w, const std::string& dir, Clock::duration delay) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int code = 0;
        try {
            auto write = w.prepare(dir);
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
    if (ready && delay >= Clock::duration::zero()) {
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
    }
    // The end of the write, not of the process: a sanitizer's exit takes a while.
    (void)!::read(fds[0], &c, 1);
    const auto took = Clock::now() - start;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (delay < Clock::duration::zero()) {
        EXPECT_TRUE(ready && WIFEXITED(status) && WEXITSTATUS(status) == 0) << w.name << " failed";
    }
    return took;
}

std::vector<std::string> hiddenNames(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& n : test::listNames(dir))
        if (n.front() == '.') out.push_back(n);
    return out;
}

TEST(KilledWrite, FileIsWhollyOldOrNewAndNoTemporaryIsLeft) {
    int killedMidway = 0;
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        test::TempDir dir;
        w.setUp(dir.path());
        const std::string path = dir / w.file;
        const std::string oldBytes = test::readBytes(path);
        // A whole run first: the new content and how long its write takes.
        const Clock::duration took = runChild(w, dir.path(), Clock::duration(-1));
        const std::string newBytes = test::readBytes(path);
        ASSERT_NE(newBytes, oldBytes);

        constexpr int kKills = 20;
        for (int i = 0; i < kKills; ++i) {
            test::writeBytes(path, oldBytes);
            // From the start of the write to a little past its usual end.
            runChild(w, dir.path(), took * i / (kKills - 4));
            const std::string now = test::readBytes(path);
            EXPECT_TRUE(now == oldBytes || now == newBytes)
                << "kill " << i << ": the file holds " << now.size() << " bytes of neither";
            if (!hiddenNames(dir.path()).empty()) ++killedMidway;
        }
        // The next run trips over nothing and sweeps what the killed ones left.
        test::writeBytes(path, oldBytes);
        runChild(w, dir.path(), Clock::duration(-1));
        EXPECT_EQ(test::readBytes(path), newBytes);
        EXPECT_EQ(hiddenNames(dir.path()), std::vector<std::string>{});
    }
    // Some kills landed inside a write, after its temporary file was made (where they
    // land in the small settings write depends on the machine and the build).
    EXPECT_GT(killedMidway, 0);
}

}  // namespace
}  // namespace mirel
