// The text export as a user without the right to write the program folder runs it: the
// export is written all the same, and only its folder is not remembered.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/program.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;

TEST(ExportText, AProgramFolderThatCannotBeWrittenStillExports) {
    ProgramFolder p;
    const std::string catalogue = crlf({"[Main]", "https://mirel.example.org/|Home", ""});
    writeBytes(p.dir / "main.tex", catalogue);
    writeBytes(p.dir / "mirel.ini", crlf({"[Main]"}));
    // The lock files are there, as any earlier use leaves them.
    std::string out;
    ASSERT_EQ(p.run("-start", &out), 0) << out;
    const std::string target = p.dir / "out";
    fs::create_directory(target);
    ASSERT_EQ(::chmod(target.c_str(), 0777), 0);
    // Root writes anywhere: the command runs as nobody, in a folder it may only read.
    ASSERT_EQ(::chmod(p.dir.path().c_str(), 0555), 0);
    const int status = test::run("cd / && setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                                     p.exe + "' -export-text '" + target + "/all.tex' 2>&1",
                                 &out);
    ASSERT_EQ(::chmod(p.dir.path().c_str(), 0700), 0);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out,
              "Warning: The export is written, but its folder is not remembered for the next "
              "time: Cannot create file " +
                  p.dir / "mirel.ini" + ": Permission denied\n");
    EXPECT_EQ(readBytes(target + "/all.tex"), catalogue);
    EXPECT_EQ(readBytes(p.dir / "mirel.ini"), crlf({"[Main]"}));
}

}  // namespace
}  // namespace mirel::test
