#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "app/cmdline.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::string shortDate() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, "%x", &tm));
}

// A program folder holding a copy of the executable, as a user would install it.
struct ProgramFolder {
    test::TempDir dir;
    std::string exe = dir / "mirel";
    ProgramFolder() {
        fs::copy_file(std::string(MIREL_BINARY_DIR) + "/mirel", exe);
    }
    int run(const std::string& args, std::string* out) const {
        return test::run("cd / && '" + exe + "' " + args + " 2>&1", out);
    }
};

TEST(CommandLineStart, WritesTheWorkedExamplePage) {
    ProgramFolder p;
    const std::string data = std::string(MIREL_TEST_DATA) + "/worked/";
    fs::copy_file(data + "main.tex", p.dir / "main.tex");
    fs::copy_file(data + "main.css", p.dir / "main.css");
    const std::string page = p.dir / "out/links.htm";
    fs::create_directory(p.dir / "out");
    test::writeBytes(p.dir / "mirel.ini",
                     replaceAll(test::readBytes(data + "mirel.ini.in"), "@PAGE@", page));
    std::string out;
    ASSERT_EQ(p.run("-start", &out), 0) << out;
    EXPECT_EQ(out, "");
    EXPECT_EQ(test::readBytes(page),
              replaceAll(test::readBytes(data + "expected.htm"), "@DATE@", shortDate()));
    // Start changes nothing but the page.
    EXPECT_EQ(test::readBytes(p.dir / "main.tex"), test::readBytes(data + "main.tex"));
}

TEST(CommandLineStart, EmptyFolderGetsTheDefaultCatalogueAndPage) {
    ProgramFolder p;
    const std::string page = p.dir / "links.htm";
    test::writeBytes(p.dir / "mirel.ini", "[Main]\r\nFile=" + page + "\r\n");
    std::string out;
    ASSERT_EQ(p.run("/START", &out), 0) << out;
    EXPECT_TRUE(test::exists(p.dir / "main.tex"));
    EXPECT_NE(test::readBytes(page).find("<h2 class=\"h2\">Main</h2>"), std::string::npos);
}

TEST(CommandLineStart, FailedWriteReportsAndKeepsTheOldPage) {
    ProgramFolder p;
    const std::string missing = p.dir / "no/such/folder/links.htm";
    test::writeBytes(p.dir / "mirel.ini", "[Main]\r\nFile=" + missing + "\r\n");
    std::string out;
    EXPECT_EQ(p.run("-start", &out), 1);
    EXPECT_EQ(out, "Cannot create file " + missing + "\n");

    const std::string page = p.dir / "links.htm";
    test::writeBytes(page, "old");
    ::chmod(page.c_str(), 0444);
    test::writeBytes(p.dir / "mirel.ini", "[Main]\r\nFile=" + page + "\r\n");
    EXPECT_EQ(p.run("-Start", &out), 1);
    EXPECT_EQ(out, "Cannot create file " + page + "\n");
    EXPECT_EQ(test::readBytes(page), "old");
}

TEST(CommandLineStart, HelpPrintsUsage) {
    ProgramFolder p;
    std::string out;
    EXPECT_EQ(p.run("-help", &out), 0);
    for (const char* command : {"-start", "-import-favorites [DIR]", "-export-favorites [DIR]",
                                "-import-text FILE", "-export-text FILE", "-export-section NAME FILE",
                                "-import-page FILE", "-add-link URL [TITLE [DESCRIPTION]] -section NAME",
                                "-del-link URL", "-import-bookmarks FILE", "-export-bookmarks FILE"})
        EXPECT_NE(out.find(command), std::string::npos) << command;
    EXPECT_NE(out.find("Program folder: " + p.dir.path() + "\n  (portable"), std::string::npos) << out;
    EXPECT_FALSE(test::exists(p.dir / "main.tex"));
}

TEST(CommandLineStart, AJobPrintsNothingOrItsErrorWithStatus) {
    ProgramFolder p;
    std::string out;
    ASSERT_EQ(p.run("-add-link https://x.example/ 'X title' -section main", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(test::readBytes(p.dir / "main.tex").find("https://x.example/|X title\r\n"), std::string::npos);
    EXPECT_EQ(p.run("-add-link https://x.example/ -section nowhere", &out), 1);
    EXPECT_EQ(out, "There is no section nowhere\n");
    EXPECT_EQ(p.run("-import-text", &out), 1);
    EXPECT_EQ(out, "Missing argument: -import-text FILE\nmirel -help lists the commands.\n");
}

TEST(CommandLineStart, WithoutADisplaySaysHowToRunInsteadOfCrashing) {
    ProgramFolder p;
    std::string out;
    EXPECT_EQ(test::run("cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + p.exe +
                            "' 2>&1",
                        &out),
              1);
    EXPECT_NE(out.find("mirel -start"), std::string::npos) << out;
    EXPECT_FALSE(test::exists(p.dir / "main.tex"));
}

TEST(CommandLine, SwitchesTakeDashOrSlashInAnyCase) {
    struct Case {
        std::vector<std::string> args;
        bool start, automation, reg, unreg;
    };
    const Case cases[] = {
        {{"-start"}, true, false, false, false},
        {{"/StArT"}, true, false, false, false},
        {{"start"}, false, false, false, false},
        {{"/REGSERVER", "/EMBEDDING"}, false, true, true, false},
        {{"-regserver"}, false, false, true, false},
        {{"-Automation"}, false, true, false, false},
        {{"/unregserver"}, false, false, false, true},
        {{"", "-", "/"}, false, false, false, false},
    };
    for (const auto& c : cases) {
        CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.start, c.start);
        EXPECT_EQ(cl.automation, c.automation);
        EXPECT_EQ(cl.regServer, c.reg);
        EXPECT_EQ(cl.unregServer, c.unreg);
    }
}

}  // namespace
}  // namespace mirel
