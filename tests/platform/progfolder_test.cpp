#include "platform/folder/progfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/error.h"
#include "platform/files/dir.h"

#include <filesystem>
#include "support/testutil.h"

using namespace mirel;
using mirel::test::TempDir;

TEST(ProgramFolder, IsTheExecutablesFolder) {
    std::string folder = programFolder();
    EXPECT_EQ(folder, executableFolder());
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
        {"/a/b/c.htm", "/a/b/", "c.htm"},
        {"c.htm", "", "c.htm"},
        {"/c", "/", "c"},
        {"a/b/", "a/b/", ""},
        {"", "", ""},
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

// A prefix as `cmake --install` lays it out: prefix/bin/ beside prefix/share/mirel/.
struct InstalledLayout {
    TempDir dir;
    std::string bin = dir / "prefix/bin/";
    std::string supplied = dir / "prefix/share/mirel/";
    InstalledLayout() {
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(supplied + "pages");
        test::writeBytes(supplied + "main.css", "body {}");
        test::writeBytes(supplied + "main.tex", "[Main]\r\n");
        test::writeBytes(supplied + "pages/add_to_TB.htm", "<html>");
    }
};

TEST(ProgramFolderChoice, InstalledOnlyForBinBesideShareMirelWithoutOwnFiles) {
    InstalledLayout l;
    const std::string data = l.dir / "xdg-data";
    struct Case {
        std::string exeFolder, file, expected;
    };
    std::filesystem::create_directories(l.dir / "prefix/tools");
    std::filesystem::create_directories(l.dir / "other/bin");
    const Case cases[] = {
        {l.bin, "", data + "/mirel/"},
        {l.bin, "mirel.ini", l.bin},  // portable use of an installed tree
        {l.bin, "Main.TEX", l.bin},   // names compared without regard to case
        {l.dir / "prefix/tools/", "", l.dir / "prefix/tools/"},  // not a bin/ folder
        {l.dir / "other/bin/", "", l.dir / "other/bin/"},        // no share/mirel/ beside it
    };
    for (const Case& c : cases) {
        if (!c.file.empty()) test::writeBytes(c.exeFolder + c.file, "");
        const ProgramFolderChoice choice = chooseProgramFolder(c.exeFolder);
        EXPECT_EQ(choice.folder, c.expected) << c.exeFolder << c.file;
        EXPECT_EQ(choice.installed(), c.expected != c.exeFolder);
        if (!c.file.empty()) std::filesystem::remove(c.exeFolder + c.file);
    }

    // XDG_DATA_HOME counts only as an absolute path.
    const std::string home = l.dir / "home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(chooseProgramFolder(l.bin).folder, home + "/.local/share/mirel/");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(chooseProgramFolder(l.bin).folder, home + "/.local/share/mirel/");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
}

TEST(ProgramFolderChoice, FirstStartCopiesTheSuppliedFilesAndLaterOnesKeepEdits) {
    InstalledLayout l;
    const std::string deep = l.dir / "xdg-data/deeper/still";
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    const ProgramFolderChoice choice = chooseProgramFolder(l.bin);
    ASSERT_EQ(choice.folder, deep + "/mirel/");
    prepareProgramFolder(choice);
    EXPECT_EQ(test::readBytes(choice.folder + "main.css"), "body {}");
    EXPECT_EQ(test::readBytes(choice.folder + "pages/add_to_TB.htm"), "<html>");
    EXPECT_EQ(test::listNames(l.bin), std::vector<std::string>{});

    // The user's edits stay; a file supplied later (an upgrade) arrives; a name that
    // differs only in case counts as present.
    test::writeBytes(choice.folder + "main.css", "mine");
    std::filesystem::rename(choice.folder + "main.tex", choice.folder + "Main.tex");
    test::writeBytes(l.supplied + "russian.lng", "[Translations]");
    prepareProgramFolder(choice);
    EXPECT_EQ(test::readBytes(choice.folder + "main.css"), "mine");
    EXPECT_EQ(test::listNames(choice.folder),
              (std::vector<std::string>{".mirel.supplied", "Main.tex", "main.css", "pages",
                                        "russian.lng"}));

    // An upgrade brings a new language file where the user left the old one as it was,
    // and keeps one the user edited; the style sheet is the user's from the start.
    test::writeBytes(l.supplied + "english.lng", "[Translations] 1");
    prepareProgramFolder(choice);
    test::writeBytes(choice.folder + "english.lng", "edited");
    test::writeBytes(l.supplied + "russian.lng", "[Translations] 2");
    test::writeBytes(l.supplied + "english.lng", "[Translations] 2");
    test::writeBytes(l.supplied + "main.css", "body { new }");
    prepareProgramFolder(choice);
    EXPECT_EQ(test::readBytes(choice.folder + "russian.lng"), "[Translations] 2");
    EXPECT_EQ(test::readBytes(choice.folder + "english.lng"), "edited");
    EXPECT_EQ(test::readBytes(choice.folder + "main.css"), "mine");

    // A folder that cannot be made is an error, not a program folder elsewhere.
    test::writeBytes(l.dir / "file", "");
    setenv("XDG_DATA_HOME", (l.dir / "file").c_str(), 1);
    const ProgramFolderChoice blocked = chooseProgramFolder(l.bin);
    try {
        prepareProgramFolder(blocked);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create folder " + l.dir / "file/mirel");
    }
    setenv("XDG_DATA_HOME", (l.dir / "xdg-data").c_str(), 1);
}
