#include "platform/files/filebatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

using test::hiddenNames;

// A process id that no process has now: a child that has ended.
pid_t deadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(FileBatch, NothingChangesUntilCommitThenEveryFileIsNew) {
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    writeBytes(dir / "a/old.txt", "old");
    writeBytes(dir / "a/keep.txt", "keep");
    ::chmod((dir / "a/old.txt").c_str(), 0640);

    FileBatch batch;
    EXPECT_TRUE(batch.add(dir / "a/old.txt", "new"));
    EXPECT_TRUE(batch.add(dir / "a/fresh.txt", "fresh"));
    EXPECT_TRUE(batch.add(dir / "b/twice.txt", "first"));
    EXPECT_TRUE(batch.add(dir / "b/twice.txt", "second"));
    // Written to temporaries only.
    EXPECT_EQ(readBytes(dir / "a/old.txt"), "old");
    EXPECT_FALSE(test::exists(dir / "a/fresh.txt"));

    EXPECT_EQ(batch.commit(), 4u);
    EXPECT_EQ(readBytes(dir / "a/old.txt"), "new");
    EXPECT_EQ(readBytes(dir / "a/fresh.txt"), "fresh");
    EXPECT_EQ(readBytes(dir / "b/twice.txt"), "second");  // the later content wins
    EXPECT_EQ(readBytes(dir / "a/keep.txt"), "keep");
    struct stat st;
    ASSERT_EQ(::stat((dir / "a/old.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the old file's permission bits kept
    EXPECT_EQ(hiddenNames(dir / "a"), Lines{});
    EXPECT_EQ(hiddenNames(dir / "b"), Lines{});
}

TEST(FileBatch, DiscardOrDestructionLeavesTheOldFilesAndNoTemporary) {
    TempDir dir;
    writeBytes(dir / "f.txt", "old");
    {
        FileBatch batch;
        EXPECT_TRUE(batch.add(dir / "f.txt", "new"));
        EXPECT_TRUE(batch.add(dir / "g.txt", "new"));
        batch.discard();
        EXPECT_EQ(batch.commit(), 0u);
        EXPECT_TRUE(batch.add(dir / "f.txt", "newer"));
    }
    EXPECT_EQ(readBytes(dir / "f.txt"), "old");
    EXPECT_EQ(test::listNames(dir.path()), (Lines{"f.txt", "xdg-config", "xdg-data"}));
}

TEST(FileBatch, RefusesWhatTheSingleReplaceRefusesAndGoesOn) {
    TempDir dir;
    writeBytes(dir / "readonly.txt", "old");
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    fs::create_directories(dir / "folder.txt");
    ::mkfifo((dir / "pipe.txt").c_str(), 0644);

    FileBatch batch;
    EXPECT_FALSE(batch.add(dir / "readonly.txt", "new"));
    EXPECT_FALSE(batch.add(dir / "folder.txt", "new"));
    EXPECT_FALSE(batch.add(dir / "pipe.txt", "new"));
    EXPECT_FALSE(batch.add(dir / "missing/x.txt", "new"));
    EXPECT_FALSE(batch.add(dir / "dir/", "new"));
    EXPECT_TRUE(batch.add(dir / "ok.txt", "new"));
    EXPECT_EQ(batch.commit(), 1u);
    EXPECT_EQ(readBytes(dir / "readonly.txt"), "old");
    EXPECT_TRUE(fs::is_directory(dir / "folder.txt"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.txt"));
    EXPECT_EQ(readBytes(dir / "ok.txt"), "new");
    EXPECT_EQ(hiddenNames(dir.path()), Lines{});
}

// Each file left old is named with the reason, whether the batch refused it when it
// was added or the file system when it was put in place.
TEST(FileBatch, SaysWhichFilesStayedOldAndWhy) {
    TempDir dir;
    fs::create_directories(dir / "folder.txt");
    const std::string tooLong = dir / (std::string(300, 'x') + ".txt");
    FileBatch batch;
    std::string why;
    EXPECT_FALSE(batch.add(dir / "folder.txt", "new", &why));
    EXPECT_EQ(why.rfind("Cannot create file " + dir / "folder.txt", 0), 0u) << why;
    EXPECT_TRUE(batch.add(tooLong, "new", &why));
    EXPECT_TRUE(batch.add(dir / "ok.txt", "new", &why));
    std::vector<FileBatch::Failure> failed;
    EXPECT_EQ(batch.commit({}, &failed), 1u);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].path, tooLong);
    EXPECT_EQ(failed[0].reason, "Cannot create file " + tooLong + ": File name too long");
    EXPECT_EQ(hiddenNames(dir.path()), Lines{});
}

TEST(FileBatch, ALinkedFileIsReplacedWhereItLives) {
    TempDir dir;
    fs::create_directories(dir / "real");
    fs::create_directories(dir / "links");
    writeBytes(dir / "real/f.txt", "old");
    fs::create_symlink(dir / "real/f.txt", dir / "links/f.txt");
    FileBatch batch;
    EXPECT_TRUE(batch.add(dir / "links/f.txt", "new"));
    EXPECT_EQ(batch.commit(), 1u);
    EXPECT_TRUE(fs::is_symlink(dir / "links/f.txt"));
    EXPECT_EQ(readBytes(dir / "real/f.txt"), "new");
    EXPECT_EQ(hiddenNames(dir / "real"), Lines{});
}

TEST(FileBatch, SweepsWhatAKilledWriterOfTheSameFilesLeftAndNothingElse) {
    TempDir dir;
    const std::string dead = std::to_string(deadPid());
    const std::string live = std::to_string(::getppid());
    const Lines left = {
        ".a.url." + dead + "-Ab12Cd",  // a killed writer's temporary of a.url: swept
        ".b.url." + dead + "-Ab12Cd",  // of a file this batch does not write: kept
        ".a.url." + live + "-Ab12Cd",  // of a writer still running: kept
        ".a.url.notes",                // no temporary at all: kept
    };
    for (const auto& n : left) writeBytes(dir / n, "x");
    FileBatch batch;
    EXPECT_TRUE(batch.add(dir / "a.url", "new"));
    EXPECT_EQ(batch.commit(), 1u);
    Lines kept = {left[1], left[2], left[3]};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(hiddenNames(dir.path()), kept);
}

TEST(FileBatch, CommitTicksWhileItWorks) {
    TempDir dir;
    FileBatch batch;
    for (int i = 0; i < 600; ++i) ASSERT_TRUE(batch.add(dir / (std::to_string(i) + ".txt"), "x"));
    int ticks = 0;
    EXPECT_EQ(batch.commit([&ticks] { ++ticks; }), 600u);
    EXPECT_GE(ticks, 2);  // at least every 256 renames
}

}  // namespace
}  // namespace mirel
