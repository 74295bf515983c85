// No command writes over the user's own files, whatever file it is told to write: the
// same file after links, hard links and letter case is refused with a message naming
// what it is, and nothing is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/program.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;

const std::string kPage =
    "<html>\r\n<table>\r\n<tr>\r\n<td class=\"td\"><h2 class=\"h2\">Main</h2>"
    "<a href=https://m.example/>M</a><br></td>\r\n</tr>\r\n</table>\r\n";

TEST(Targets, EveryCommandRefusesTheUsersOwnFiles) {
    ProgramFolder p;
    const std::string& d = p.dir.path();
    writeBytes(d + "main.tex", crlf({"[Main]", "https://a/|A", ""}));
    writeBytes(d + "main.tex.bak", "backup\r\n");
    writeBytes(d + "main.tex.rescue2", "kept\r\n");
    writeBytes(d + "main.css", "td {color:red}\r\n");
    writeBytes(d + "other.css", "td {}\r\n");
    writeBytes(d + "english.lng", "[Translations]\r\n");
    writeBytes(d + "mirel-native-host", "host");
    writeBytes(d + "mirel.ini", crlf({"[Main]", "File=" + d + "links.htm"}));
    writeBytes(d + "main.htm", kPage);
    writeBytes(d + "MAIN.links.htm", kPage);
    fs::create_symlink(d + "main.tex", d + "link.htm");
    fs::create_hard_link(d + "mirel.ini", d + "hard.htm");
    fs::create_directory(d + "sub");
    std::string out;
    ASSERT_EQ(p.run("-start", &out), 0) << out;  // the lock files are there from now on

    struct Target {
        std::string file, what;
    } const targets[] = {
        {d + "main.tex", "the catalogue file"},
        {d + "MAIN.TEX", "the catalogue file"},
        {d + "link.htm", "the catalogue file"},
        {d + "sub/../main.tex", "the catalogue file"},
        {d + "main.tex.bak", "the catalogue's backup"},
        {d + "Main.tex.rescue2", "a kept copy of the catalogue"},
        {d + "mirel.ini", "the settings file"},
        {d + "hard.htm", "the settings file"},
        {d + "Main.css", "a style sheet"},
        {d + "other.css", "a style sheet"},
        {d + "English.lng", "a language file"},
        {d + kFolderLockName, "a lock file of the program folder"},
        {d + kTurnLockName, "a lock file of the program folder"},
        {p.exe, "the program itself"},
        {d + "mirel-native-host", "the browser's native host"},
    };
    struct Command {
        std::string args;  // @ stands for the target
        std::string thing;
    } const commands[] = {
        {"-export-bookmarks '@'", "the bookmark file"},
        {"-export-text '@'", "the exchange file"},
        {"-export-section main '@'", "the exchange file"},
        {"-start", "the page"},  // the target as [Main] File
    };
    auto expectRefused = [&](const std::string& args, const std::string& message) {
        SCOPED_TRACE(args);
        const auto before = snapshot(d);
        std::string out;
        EXPECT_EQ(p.run(args, &out), 1);
        EXPECT_EQ(out, message + "\n");
        EXPECT_EQ(snapshot(d), before) << "something was written";
    };
    for (const Command& c : commands) {
        for (const Target& t : targets) {
            std::string args = c.args;
            if (args == "-start") {
                const std::string ini = crlf({"[Main]", "File=" + t.file});
                // Written in place: the hard link stays one with it.
                std::ofstream(d + "mirel.ini", std::ios::binary | std::ios::trunc) << ini;
            } else {
                args.replace(args.find('@'), 1, t.file);
            }
            std::string thing = c.thing;
            thing[0] = 'T';
            expectRefused(args, thing + " cannot be written to " + t.file + ": that is " + t.what +
                                    ". Choose another file name for " + c.thing);
        }
    }
    // A name relative to the folder the command runs in, of a file not there yet.
    fs::remove(d + "hard.htm");
    fs::remove(d + "mirel.ini");
    const auto before = snapshot(d);
    EXPECT_EQ(run("cd '" + d + "' && ./mirel -export-text mirel.ini 2>&1", &out), 1);
    EXPECT_EQ(out,
              "The exchange file cannot be written to mirel.ini: that is the settings file. "
              "Choose another file name for the exchange file\n");
    EXPECT_EQ(snapshot(d), before);

    // A page read back gives an exchange file beside it, named after it: main.htm
    // and MAIN.links.htm would give the catalogue.
    for (const char* page : {"main.htm", "MAIN.links.htm"}) {
        const std::string tex = d + std::string(page).substr(0, 4) + ".tex";
        expectRefused("-import-page '" + d + page + "'",
                      "The exchange file cannot be written to " + tex +
                          ": that is the catalogue file. Choose another file name for the "
                          "exchange file");
    }
}

}  // namespace
}  // namespace mirel::test
