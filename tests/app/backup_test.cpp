// main.tex.bak holds the catalogue before the last change that was written: a command
// that changes nothing, or whose write fails, leaves both files as they were.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/program.h"

namespace mirel::test {
namespace {

const std::string kBefore = crlf({"[Main]", "https://old.example/|Old", ""});
const std::string kNow = crlf({"[Main]", "https://a.example/|A", ""});

TEST(CatalogueBackup, OnlyAWrittenChangeRotatesIt) {
    struct Case {
        const char* args;
        bool changes;
    } const cases[] = {
        {"-del-link https://nowhere.example/", false},
        {"-import-text '@same.tex'", false},
        {"-import-bookmarks '@empty.html'", false},
        {"-add-link https://b.example/ B -section Main", true},
        {"-del-link HTTPS://A.EXAMPLE/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramFolder p;
        writeBytes(p.dir / "main.tex", kNow);
        writeBytes(p.dir / "main.tex.bak", kBefore);
        writeBytes(p.dir / "same.tex", crlf({"[main]", "HTTPS://A.example/|a"}));
        writeBytes(
            p.dir / "empty.html",
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n</DL>\n");
        std::string args = c.args;
        if (auto at = args.find('@'); at != std::string::npos) args.replace(at, 1, p.dir.path());
        std::string out;
        ASSERT_EQ(p.run(args, &out), 0) << out;
        EXPECT_EQ(readBytes(p.dir / "main.tex.bak"), c.changes ? kNow : kBefore);
        if (!c.changes) {
            EXPECT_EQ(readBytes(p.dir / "main.tex"), kNow);
        }
    }
}

// A full disk: the command says why it failed, and main.tex and main.tex.bak are both
// as they were. (The catalogue lies on a small file system of its own, named by the
// settings' Tex.)
TEST(CatalogueBackup, AFailedSaveSaysWhyAndKeepsBothFiles) {
    ProgramFolder p;
    const std::string mnt = p.dir / "small";
    ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
    writeBytes(p.dir / "mirel.ini", crlf({"[Main]", "Tex=small/main.tex"}));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        auto report = [&](const std::string& text) {
            (void)!::write(fds[1], text.data(), text.size());
            ::_exit(text == "skip" ? 77 : 0);
        };
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
            report("skip");
        writeBytes(mnt + "/main.tex", kNow);
        writeBytes(mnt + "/main.tex.bak", kBefore);
        writeBytes(mnt + "/filler", std::string(64 * 1024, 'f'));
        std::string out;
        const int status = p.run(
            "-add-link https://b.example/" + std::string(5000, 'b') + " B -section Main", &out);
        std::string problems;
        if (status != 1) problems += "status " + std::to_string(status) + "\n";
        if (out != "Cannot create file " + mnt + "/main.tex: No space left on device\n")
            problems += "said: " + out;
        if (readBytes(mnt + "/main.tex") != kNow) problems += "main.tex changed\n";
        if (readBytes(mnt + "/main.tex.bak") != kBefore) problems += "main.tex.bak changed\n";
        report(problems);
    }
    ::close(fds[1]);
    std::string problems;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) problems.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted";
    EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace mirel::test
