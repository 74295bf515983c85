// A failed replace must leave the old file byte for byte and no temporary file.
// The tests run as root, where permission bits prove little, so the failures are
// made real: a full file system, a file size limit, a folder in the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/error.h"
#include "platform/files/textfile.h"
#include "support/testutil.h"

using namespace mirel;
using mirel::test::TempDir;

namespace {

constexpr int kSkip = 77;

struct ChildResult {
    int status = -1;       // exit status, or -1 when it did not exit normally
    std::string problems;  // what the child found wrong, one per line
};

// Runs `body` in a child process; it returns "" when all is well, else a description.
ChildResult inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "pipe failed"};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string problems;
        int code = 0;
        try {
            problems = body();
        } catch (const std::exception& e) {
            problems = std::string("unexpected exception: ") + e.what();
        }
        if (problems == "skip") {
            code = kSkip;
        } else if (!problems.empty()) {
            code = 1;
            (void)!write(fds[1], problems.data(), problems.size());
        }
        close(fds[1]);
        _exit(code);
    }
    close(fds[1]);
    ChildResult r;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        r.problems.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Collects what went wrong instead of stopping at the first.
struct Problems {
    std::string text;
    void check(bool ok, const std::string& what) {
        if (!ok) text += what + "\n";
    }
};

// Replacing `path` with `payload` must fail with the message, saying why, and change
// nothing.
void expectRefused(Problems& p, const std::string& folder, const std::string& path,
                   const std::string& payload, const std::string& label, const std::string& why) {
    const auto namesBefore = test::listNames(folder);
    const bool regular = fileExists(path);
    const std::string before = regular ? test::readBytes(path) : "";
    try {
        replaceFile(path, payload);
        p.check(false, label + ": the write succeeded");
    } catch (const Error& e) {
        p.check(std::string(e.what()) == "Cannot create file " + path + ": " + why,
                label + ": message was \"" + e.what() + "\"");
    }
    p.check(test::listNames(folder) == namesBefore, label + ": the folder's names changed");
    if (regular) p.check(test::readBytes(path) == before, label + ": the old file changed");
}

std::string pattern(std::size_t size, char seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i % 61);
    return s;
}

}  // namespace

TEST(ReplaceFailure, FullFileSystem) {
    TempDir dir;
    std::string mnt = dir / "small";
    ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);

    ChildResult r = inChild([&]() -> std::string {
        // A private mount namespace: the tmpfs is seen by this child only.
        if (unshare(CLONE_NEWNS) != 0) return "skip";
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip";
        if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) return "skip";

        Problems p;
        std::string path = mnt + "/main.tex";
        std::string old = pattern(5000, 'a');
        test::writeBytes(path, old);
        // Fill what is left, byte by byte at the end, so not even one page is free.
        int fd = open((mnt + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, "f", 1) > 0) {
        }
        close(fd);

        const std::string full = "No space left on device";
        expectRefused(p, mnt, path, "[News]\r\nhttp://a|A|\r\n", "small payload", full);
        expectRefused(p, mnt, path, pattern(1 << 20, 'A'), "payload larger than any buffer", full);
        expectRefused(p, mnt, mnt + "/new.tex", "x", "new file", full);

        // With room again the same write goes through.
        unlink((mnt + "/filler").c_str());
        replaceFile(path, "fits");
        p.check(test::readBytes(path) == "fits", "write after freeing space");
        umount(mnt.c_str());
        return p.text;
    });
    if (r.status == kSkip) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    EXPECT_EQ(r.status, 0) << r.problems;
}

TEST(ReplaceFailure, FileSizeLimit) {
    TempDir dir;
    std::string path = dir / "main.tex";
    const std::string old = pattern(3000, 'k');
    test::writeBytes(path, old);

    ChildResult r = inChild([&]() -> std::string {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        rlimit lim{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit failed";
        Problems p;
        expectRefused(p, dir.path(), path, pattern(4097, 'x'), "just over the limit",
                      "File too large");
        expectRefused(p, dir.path(), path, pattern(1 << 20, 'y'), "far over the limit",
                      "File too large");
        try {
            writeLines(path, std::vector<std::string>(1000, "http://example.com/|Title|"));
            p.check(false, "writeLines over the limit succeeded");
        } catch (const Error&) {
        }
        p.check(test::readBytes(path) == old, "writeLines over the limit changed the file");
        p.check(test::listNames(dir.path()).size() == 3, "writeLines left a temporary file");
        replaceFile(path, pattern(4096, 'z'));
        p.check(test::readBytes(path) == pattern(4096, 'z'), "a write within the limit");
        return p.text;
    });
    EXPECT_EQ(r.status, 0) << r.problems;
}

TEST(ReplaceFailure, RefusedTargets) {
    TempDir dir;
    test::writeBytes(dir / "readonly.tex", "keep me\r\n");
    ASSERT_EQ(chmod((dir / "readonly.tex").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((dir / "folder.tex").c_str(), 0755), 0);
    test::writeBytes(dir / "folder.tex/inside", "x");
    ASSERT_EQ(symlink("readonly.tex", (dir / "link-to-readonly").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "pipe.htm").c_str(), 0644), 0);

    Problems p;
    const std::pair<const char*, const char*> cases[] = {
        {"readonly.tex", "the file is read-only"},
        {"folder.tex", "Is a directory"},
        {"missing/x.tex", "No such file or directory"},
        {"link-to-readonly", "the file is read-only"},
        {"trailing/", "Is a directory"},
        {"pipe.htm", "it is not a regular file"},
    };
    for (const auto& [name, why] : cases)
        expectRefused(p, dir.path(), dir / name, "new\r\n", name, why);
    EXPECT_EQ(p.text, "");
    EXPECT_TRUE(directoryExists(dir / "folder.tex"));
    EXPECT_EQ(test::readBytes(dir / "folder.tex/inside"), "x");
    EXPECT_FALSE(test::exists(dir / "missing"));
    struct stat st;
    EXPECT_TRUE(stat((dir / "pipe.htm").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// Writers at the same time each use their own temporary file: the file always ends
// as one whole payload and nothing is left beside it.
TEST(ReplaceFailure, ConcurrentWritersDoNotMix) {
    TempDir dir;
    std::string path = dir / "main.tex";
    test::writeBytes(path, "start");
    std::vector<pid_t> kids;
    for (int w = 0; w < 4; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            int code = 0;
            for (int i = 0; i < 50; ++i) {
                try {
                    replaceFile(path, pattern(20000 + w, static_cast<char>('a' + w)));
                } catch (const Error&) {
                    code = 1;
                }
            }
            _exit(code);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string got = test::readBytes(path);
    bool whole = false;
    for (int w = 0; w < 4; ++w)
        whole = whole || got == pattern(20000 + w, static_cast<char>('a' + w));
    EXPECT_TRUE(whole) << "the file holds a mix, " << got.size() << " bytes";
    EXPECT_EQ(test::listNames(dir.path()),
              (std::vector<std::string>{"main.tex", "xdg-config", "xdg-data"}));
}
