// A file replaced with its previous version kept beside it: the backup moves only when
// a new, different version is in place, and a failure changes neither file.
#include "platform/folder/backup.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/error.h"
#include "platform/files/textfile.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::readBytes;
using test::writeBytes;

// Writes `content` through the sink, in pieces of `piece` bytes.
std::function<void(FileSink&)> producing(const std::string& content, std::size_t piece = 7) {
    return [content, piece](FileSink& sink) {
        for (std::size_t at = 0; at < content.size(); at += piece) {
            sink.buffer += content.substr(at, piece);
            sink.flush();
        }
    };
}

ino_t inode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Backup, RotatedOnlyWhenTheNewVersionDiffers) {
    const std::string big(200000, 'x');  // several of the sink's chunks
    struct Case {
        const char* what;
        std::string old, fresh;
        bool written;
    } const cases[] = {
        {"the same bytes", "[A]\r\na|1\r\n", "[A]\r\na|1\r\n", false},
        {"both empty", "", "", false},
        {"the same large file", big, big, false},
        {"one byte more", "[A]\r\n", "[A]\r\nx", true},
        {"one byte less", "[A]\r\nx", "[A]\r\n", true},
        {"emptied", "[A]\r\n", "", true},
        {"a byte changed deep in a large file", big,
         big.substr(0, 150000) + "y" + big.substr(150001), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir / "main.tex", backup = dir / "main.tex.bak";
        writeBytes(path, c.old);
        writeBytes(backup, "older");
        const ino_t before = inode(path);
        EXPECT_EQ(replaceKeepingBackup(path, backup, true, producing(c.fresh, 65536)), c.written);
        EXPECT_EQ(readBytes(path), c.fresh);
        EXPECT_EQ(readBytes(backup), c.written ? c.old : "older");
        if (!c.written) {
            EXPECT_EQ(inode(path), before) << "an unchanged file was replaced";
        }
        EXPECT_EQ(test::listNames(dir.path()).size(), 4u) << "a temporary was left";
    }
}

TEST(Backup, ANewFileHasNoBackupAndAKeptBackupStays) {
    test::TempDir dir;
    const std::string path = dir / "main.tex", backup = dir / "main.tex.bak";
    EXPECT_TRUE(replaceKeepingBackup(path, backup, true, producing("[A]\r\n")));
    EXPECT_FALSE(test::exists(backup));
    writeBytes(backup, "the original, kept for the session");
    EXPECT_TRUE(replaceKeepingBackup(path, backup, false, producing("[B]\r\n")));
    EXPECT_EQ(readBytes(path), "[B]\r\n");
    EXPECT_EQ(readBytes(backup), "the original, kept for the session");
}

TEST(Backup, AFailedWriteLeavesTheFileAndItsBackup) {
    test::TempDir dir;
    const std::string path = dir / "main.tex", backup = dir / "main.tex.bak";
    writeBytes(path, "current");
    writeBytes(backup, "previous");
    EXPECT_THROW(replaceKeepingBackup(path, backup, true,
                                      [](FileSink& sink) {
                                          sink.buffer = "half";
                                          sink.flush();
                                          throw std::runtime_error("the producer failed");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(readBytes(path), "current");
    EXPECT_EQ(readBytes(backup), "previous");
    EXPECT_EQ(test::listNames(dir.path()).size(), 4u) << "a temporary was left";

    // A full file system: the reason is told, and both files are as they were.
    const std::string mnt = dir / "small";
    ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        const std::string p = mnt + "/main.tex", b = mnt + "/main.tex.bak";
        writeBytes(p, "current");
        writeBytes(b, "previous");
        writeBytes(mnt + "/filler", std::string(64 * 1024, 'f'));
        int code = 0;
        try {
            replaceKeepingBackup(p, b, true, producing(std::string(8192, 'n')));
            code = 1;
        } catch (const Error& e) {
            if (std::string(e.what()) != "Cannot create file " + p + ": No space left on device")
                code = 2;
        }
        if (readBytes(p) != "current" || readBytes(b) != "previous") code = 3;
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: wrong message, 3: a file changed";
}

}  // namespace
}  // namespace mirel
