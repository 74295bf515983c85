#include "platform/progfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/dir.h"
#include "support/testutil.h"

using namespace mirel;
using mirel::test::TempDir;

TEST(ProgramFolder, IsTheExecutablesFolder) {
    std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(test::exists(folder + "test_platform"));
}

TEST(ResolveInFolder, FindsANameThatDiffersInCase) {
    TempDir dir;
    test::writeBytes(dir / "Main.tex", "");
    EXPECT_EQ(resolveInFolder(dir.path(), "main.tex"), dir / "Main.tex");
    EXPECT_EQ(resolveInFolder(dir.path(), "MAIN.TEX"), dir / "Main.tex");
    EXPECT_EQ(resolveInFolder(dir.path(), "other.tex"), dir / "other.tex");
    EXPECT_EQ(resolveInFolder(dir.path(), ""), dir.path());

    // An exact name wins; among case variants the first in listing order.
    test::writeBytes(dir / "MAIN.TEX", "");
    EXPECT_EQ(resolveInFolder(dir.path(), "MAIN.TEX"), dir / "MAIN.TEX");
    std::string first;
    for (const auto& e : listDir(dir.path()))
        if (e.name == "Main.tex" || e.name == "MAIN.TEX") {
            first = e.name;
            break;
        }
    EXPECT_EQ(resolveInFolder(dir.path(), "main.tex"), dir / first);

    // Only the last component is looked up without regard to case.
    mkdir((dir / "sub").c_str(), 0755);
    test::writeBytes(dir / "sub/English.lng", "");
    EXPECT_EQ(resolveInFolder(dir.path(), "sub/english.lng"), dir / "sub/English.lng");
    EXPECT_EQ(resolveInFolder(dir.path(), "SUB/english.lng"), dir / "SUB/english.lng");
}

TEST(PathParts, FolderAndName) {
    struct Case {
        const char *path, *folder, *name;
    } cases[] = {
        {"/a/b/c.htm", "/a/b/", "c.htm"}, {"c.htm", "", "c.htm"}, {"/c", "/", "c"},
        {"a/b/", "a/b/", ""},             {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
    }
}

TEST(HomeFolder, FromHomeElseThePasswordDatabase) {
    std::optional<std::string> saved;
    if (const char* h = std::getenv("HOME")) saved = h;
    setenv("HOME", "/home/someone/", 1);
    EXPECT_EQ(homeFolder(), "/home/someone");
    unsetenv("HOME");
    std::string fromDb = homeFolder();
    if (saved) setenv("HOME", saved->c_str(), 1);
    EXPECT_FALSE(fromDb.empty());
    EXPECT_TRUE(test::exists(fromDb.empty() ? "/nonexistent-home" : fromDb)) << fromDb;
}
