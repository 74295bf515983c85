#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "app/cmdline.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// A program folder holding a copy of the executable, as a user would install it.
struct ProgramFolder {
    test::TempDir dir;
    std::string exe = dir / "mirel";
    ProgramFolder() { test::copyProgram(dir.path()); }
    int run(const std::string& args, std::string* out) const {
        return test::run("cd / && '" + exe + "' " + args + " 2>&1", out);
    }
};

TEST(CommandLineStart, WritesTheWorkedExamplePage) {
    ProgramFolder p;
    const std::string page = p.dir / "out/links.htm";
    // The page's folder has to exist before the run, since -start reports a missing one as an
    // error.
    fs::create_directory(p.dir / "out");
    const std::string expected = test::preparePageCase("worked", p.dir.path(), page);
    const std::string catalogue = test::readBytes(p.dir / "main.tex");
    std::string out;
    ASSERT_EQ(p.run("-start", &out), 0) << out;
    EXPECT_EQ(out, "");
    EXPECT_EQ(test::readBytes(page), expected);
    // Start changes nothing but the page.
    EXPECT_EQ(test::readBytes(p.dir / "main.tex"), catalogue);
}

TEST(CommandLineStart, APageShorterThanTheOneItReplacesEndsAtItsLastByte) {
    ProgramFolder p;
    const std::string page = p.dir / "links.htm";
    const std::string expected = test::preparePageCase("worked", p.dir.path(), page);
    // The blocks are taken for a page as long as the old one, then cut.
    test::writeBytes(page, std::string(3 << 20, 'x'));
    std::string out;
    ASSERT_EQ(p.run("-start", &out), 0) << out;
    EXPECT_EQ(test::readBytes(page), expected);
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
    EXPECT_EQ(out, "Cannot create file " + missing + ": No such file or directory\n");

    // The folder stays writable, so a rename over the page would still succeed; the file's own
    // mode has to be what stops the program.
    const std::string page = p.dir / "links.htm";
    test::writeBytes(page, "old");
    ::chmod(page.c_str(), 0444);
    test::writeBytes(p.dir / "mirel.ini", "[Main]\r\nFile=" + page + "\r\n");
    EXPECT_EQ(p.run("-Start", &out), 1);
    EXPECT_EQ(out, "Cannot create file " + page + ": the file is read-only\n");
    EXPECT_EQ(test::readBytes(page), "old");
}

TEST(CommandLineStart, HelpPrintsUsage) {
    ProgramFolder p;
    std::string out;
    EXPECT_EQ(p.run("-help", &out), 0);
    for (const char* command :
         {"-start", "-import-favorites [DIR]", "-export-favorites [DIR]", "-import-text FILE",
          "-export-text FILE", "-export-section NAME FILE", "-import-page FILE",
          "-add-link URL [TITLE [DESCRIPTION]] -section NAME", "-del-link URL",
          "-import-bookmarks FILE", "-export-bookmarks FILE", "-regserver", "-unregserver",
          "-embedding"})
        EXPECT_NE(out.find(command), std::string::npos) << command;
    EXPECT_NE(out.find("Program folder: " + p.dir.path() + "\n  (portable"), std::string::npos)
        << out;
    // Unlike -start, help in an empty folder must not create the default catalogue.
    EXPECT_FALSE(test::exists(p.dir / "main.tex"));
}

TEST(CommandLineStart, AJobPrintsNothingOrItsErrorWithStatus) {
    ProgramFolder p;
    std::string out;
    // No main.tex exists yet, so this command also has to create the catalogue it adds the link
    // to.
    ASSERT_EQ(p.run("-add-link https://x.example/ 'X title' -section main", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(test::readBytes(p.dir / "main.tex").find("https://x.example/|X title\r\n"),
              std::string::npos);
    EXPECT_EQ(p.run("-add-link https://x.example/ -section nowhere", &out), 1);
    EXPECT_EQ(out, "There is no section nowhere\n");
    EXPECT_EQ(p.run("-import-text", &out), 1);
    EXPECT_EQ(out, "Missing argument: -import-text FILE (see mirel -help)\n");
}

TEST(CommandLineStart, WithoutADisplaySaysHowToRunInsteadOfCrashing) {
    ProgramFolder p;
    std::string out;
    // A start registers the program for activation before it looks for a display: in a
    // folder of its own, so that no bus test running beside it can start this program.
    EXPECT_EQ(test::run("cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                        "XDG_DATA_HOME='" +
                            p.dir / "data" + "' '" + p.exe + "' 2>&1",
                        &out),
              1);
    EXPECT_NE(out.find("mirel -start"), std::string::npos) << out;
    EXPECT_FALSE(test::exists(p.dir / "main.tex"));
    // Nothing is registered for a window that cannot open.
    EXPECT_EQ(test::listNames(p.dir / "xdg-config"), std::vector<std::string>{});
    EXPECT_EQ(test::listNames(p.dir / "xdg-data"), std::vector<std::string>{});
}

TEST(CommandLine, SwitchesTakeDashOrSlashInAnyCase) {
    struct Case {
        std::vector<std::string> args;
        bool start, automation, reg, unreg;
    };
    // Each row gives the arguments, then start, automation, reg and unreg. Embedding and
    // automation set the same flag, a bare word is no switch, and an empty string or a lone prefix
    // sets nothing.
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

// Code pages the settings may name: the page is written and the program ends cleanly
// (x11-compound-text crashed when its converters were closed). One in which "|", "["
// or "]" can stand inside a character is refused with the setting named, and nothing
// is written.
TEST(CommandLineStart, ACodePageIsUsedOrRefusedAndTheProgramEndsCleanly) {
    // In Shift_JIS the second byte of a character can be 0x7C, which is "|": the katakana PO is
    // 0x83 0x7C and would split a catalogue line. EUC-JP has multi-byte characters too, but their
    // later bytes are all 0xA1 or above, so it can be used.
    const struct {
        const char* codePage;
        bool used;
    } cases[] = {
        {"UTF-8", true},    {"windows-1252", true},  {"KOI8-R", true},
        {"EUC-JP", true},   {"ISO-8859-5", true},    {"Shift_JIS", false},
        {"GB18030", false}, {"ISO-2022-JP", false},  {"x11-compound-text", false},
        {"ibm-866", false}, {"no-such-page", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        // A new folder for each row: a main.tex left by an accepted code page would break the
        // check that a refused one writes none.
        ProgramFolder p;
        const std::string page = p.dir / "links.htm";
        test::writeBytes(p.dir / "mirel.ini", "[Main]\r\nCodePage=" + std::string(c.codePage) +
                                                  "\r\nFile=" + page + "\r\n");
        std::string out;
        if (c.used) {
            EXPECT_EQ(p.run("-start", &out), 0) << out;
            EXPECT_NE(test::readBytes(page).find("<h2 class=\"h2\">Main</h2>"), std::string::npos);
            continue;
        }
        EXPECT_EQ(p.run("-start", &out), 1);
        // rfind with position 0 matches only at the start, so this is a prefix test; the reason
        // after the colon is left open.
        EXPECT_EQ(out.rfind("[Main] CodePage=" + std::string(c.codePage) + " in " + p.dir.path() +
                                "mirel.ini: ",
                            0),
                  0u)
            << out;
        EXPECT_FALSE(test::exists(page));
        EXPECT_FALSE(test::exists(p.dir / "main.tex"));
    }
}

// With the UTF-8 code page, names that are not valid UTF-8 meet the file system as
// their bytes: the page gets exactly that name and the style sheet is found.
TEST(CommandLineStart, NamesThatAreNoTextInTheCodePageAreTheirBytes) {
    ProgramFolder p;
    // A hex escape runs on through every hex digit after it. It ends after ff here because "s",
    // like the "p" of the page's name, is not one; a name starting with a to f would be swallowed.
    test::writeBytes(p.dir / "\xffs.css", "td {color:#ff00ff}\r\n");
    const std::string page = p.dir / "\xffpage.htm";
    test::writeBytes(p.dir / "mirel.ini",
                     "[Main]\r\nCodePage=UTF-8\r\nFile=" + page + "\r\nCSS=\xffs.css\r\n");
    std::string out;
    ASSERT_EQ(p.run("-start", &out), 0) << out;
    ASSERT_TRUE(test::exists(page));
    EXPECT_NE(test::readBytes(page).find("td {color:#ff00ff}"), std::string::npos);
    // EF BF BD is U+FFFD, the replacement character: this name would appear if the byte 0xFF had
    // been decoded to text and encoded again.
    EXPECT_FALSE(test::exists(p.dir / "\xef\xbf\xbdpage.htm"));
}

}  // namespace
}  // namespace mirel
