#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/cmdline.h"
#include "exchange/favorites.h"
#include "platform/registry.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::crlf;

const std::string kData = std::string(MIREL_TEST_DATA) + "/bookmarks/";
const Lines kCatalogue = {"[Main]",
                          "https://mirel.example.org/|Home",
                          "",
                          "[News|news]",
                          "https://a.example/|A|first",
                          "HTTPS://A.EXAMPLE/|A again",
                          ""};

struct Folder {
    test::TempDir dir;
    Folder() { test::writeBytes(dir / "main.tex", crlf(kCatalogue)); }
    std::string catalogue() const { return test::readBytes(dir / "main.tex"); }
};

struct Case {
    const char* what;
    Lines args;                          // @ stands for the program folder
    std::function<void(Folder&)> setup;  // may be empty
    std::string error;                   // "" for success; @ as above
    std::function<void(Folder&)> check;  // afterwards; may be empty
};

std::string expand(const std::string& s, const Folder& f) {
    std::string out;
    for (char c : s) {
        if (c == '@')
            out += f.dir.path();
        else
            out += c;
    }
    return out;
}

void fav(Folder& f) {
    fs::create_directories(f.dir / "fav/Sport");
    test::writeBytes(f.dir / "fav/Sport/Ball.url",
                     "[InternetShortcut]\r\nURL=https://ball.example/\r\n");
}

const std::string kPage =
    "<html>\r\n<table>\r\n<tr>\r\n<td class=\"td\"><h2 class=\"h2\">Misc</h2>"
    "<a href=https://m.example/>M</a><br></td>\r\n</tr>\r\n</table>\r\n";

TEST(CommandLineJobs, EachCommandSucceedsOrReportsItsError) {
    const Case cases[] = {
        {"import favorites from a folder",
         {"-import-favorites", "@fav"},
         fav,
         "",
         [](Folder& f) {
             EXPECT_NE(f.catalogue().find("[Sport|ie]\r\nhttps://ball.example/|Ball\r\n"),
                       std::string::npos);
         }},
        {"import favorites from the stored folder",
         {"/IMPORT-FAVORITES"},
         [](Folder& f) {
             fav(f);
             RegistryStore reg;
             setFavoritesFolder(reg, f.dir / "fav");
         },
         "",
         [](Folder& f) { EXPECT_NE(f.catalogue().find("[Sport|ie]"), std::string::npos); }},
        {"import favorites with none stored",
         {"-import-favorites"},
         {},
         "No Favorites folder is stored yet; name one: mirel -import-favorites DIR",
         {}},
        {"import favorites from no folder",
         {"-import-favorites", "@nowhere"},
         {},
         "Cannot open folder @nowhere",
         {}},
        {"export favorites",
         {"-export-favorites", "@fav"},
         [](Folder& f) { fs::create_directory(f.dir / "fav"); },
         "",
         [](Folder& f) {
             EXPECT_EQ(test::readBytes(f.dir / "fav/Main/Home.url"),
                       "[InternetShortcut]\r\nUrl=https://mirel.example.org/\r\n");
         }},
        {"export favorites that cannot write every link",
         {"-export-favorites", "@fav"},
         [](Folder& f) {
             fs::create_directory(f.dir / "fav");
             test::writeBytes(f.dir / "main.tex",
                              crlf({"[Rock / Pop]", "http://r/|AC/DC live", "[Links]",
                                    "http://a/|Twice", "http://b/|Twice"}));
         },
         "1 of 3 links were not written to the Favorites folder @fav:\n"
         "Section \"Links\", \"Twice\" (http://a/): the link http://b/ of the same name in the "
         "same folder replaced it",
         [](Folder& f) {
             EXPECT_EQ(test::readBytes(f.dir / "fav/Rock &#47; Pop/AC&#47;DC live.url"),
                       "[InternetShortcut]\r\nUrl=http://r/\r\n");
             EXPECT_EQ(test::readBytes(f.dir / "fav/Links/Twice.url"),
                       "[InternetShortcut]\r\nUrl=http://b/\r\n");
         }},
        {"export favorites to no folder",
         {"-export-favorites", "@nowhere"},
         {},
         "Cannot open folder @nowhere",
         {}},
        {"import text",
         {"-import-text", "@in.tex"},
         [](Folder& f) {
             test::writeBytes(f.dir / "in.tex",
                              crlf({"[NEWS|NEWS]", "https://A.example/|A|FIRST", "b|B"}));
         },
         "",
         [](Folder& f) { EXPECT_NE(f.catalogue().find("A again\r\nb|B\r\n"), std::string::npos); }},
        {"import text from no file",
         {"-import-text", "@missing.tex"},
         {},
         "Cannot open file @missing.tex",
         {}},
        {"export text",
         {"-export-text", "@out/all.tex"},
         [](Folder& f) { fs::create_directory(f.dir / "out"); },
         "",
         [](Folder& f) {
             EXPECT_EQ(test::readBytes(f.dir / "out/all.tex"), crlf(kCatalogue));
             EXPECT_NE(test::readBytes(f.dir / "mirel.ini").find("SavePath=" + f.dir / "out/"),
                       std::string::npos);
         }},
        {"export text to a folder the settings file cannot hold",
         {"-export-text", "@out \xc3\xa9/all.tex"},
         [](Folder& f) { fs::create_directory(f.dir / "out \xc3\xa9"); },
         "The path @out \xc3\xa9/ cannot be stored in the settings file @mirel.ini: its code page "
         "windows-1251 cannot hold every character of it",
         {}},
        {"export text to no folder",
         {"-export-text", "@no/all.tex"},
         {},
         "Cannot create file @no/all.tex",
         {}},
        {"export a section found in any case",
         {"-export-section", "NEWS", "@news.tex"},
         {},
         "",
         [](Folder& f) {
             EXPECT_EQ(
                 test::readBytes(f.dir / "news.tex"),
                 crlf({"[News|news]", "https://a.example/|A|first", "HTTPS://A.EXAMPLE/|A again"}));
         }},
        {"export an unknown section",
         {"-export-section", "Sport", "@s.tex"},
         {},
         "There is no section Sport",
         {}},
        {"import a page",
         {"-import-page", "@links.htm"},
         [](Folder& f) { test::writeBytes(f.dir / "links.htm", kPage); },
         "",
         [](Folder& f) {
             EXPECT_EQ(test::readBytes(f.dir / "links.tex"),
                       crlf({"[Misc|td]", "https://m.example/|M", ""}));
         }},
        {"import a page that is none",
         {"-import-page", "@links.htm"},
         [](Folder& f) { test::writeBytes(f.dir / "links.htm", "hello\r\n"); },
         "List index out of bounds (1)",
         {}},
        {"add a link",
         {"-add-link", "https://b.example/", "B | b", "Caf\xC3\xA9", "-section", "news"},
         {},
         "",
         [](Folder& f) {
             EXPECT_NE(
                 f.catalogue().find("A again\r\nhttps://b.example/|B &#124; b|Caf&#233;\r\n\r\n"),
                 std::string::npos);
         }},
        {"add a link with the section first",
         {"-section", "Main", "-add-link", "x"},
         {},
         "",
         [](Folder& f) { EXPECT_NE(f.catalogue().find("|Home\r\nx|\r\n"), std::string::npos); }},
        {"add a link to an unknown section",
         {"-add-link", "x", "-section", "Sport"},
         {},
         "There is no section Sport",
         {}},
        {"delete a link everywhere",
         {"-del-link", "https://A.example/"},
         [](Folder& f) {
             test::writeBytes(f.dir / "main.tex",
                              crlf({"[Main]", "https://a.example/|x", "", "[News|news]",
                                    "https://a.example/|A|first", "HTTPS://A.EXAMPLE/|A again",
                                    "https://a.example|no slash", ""}));
         },
         "",
         [](Folder& f) {
             EXPECT_EQ(f.catalogue(),
                       crlf({"[Main]", "", "[News|news]", "https://a.example|no slash", ""}));
         }},
        {"import bookmarks",
         {"-import-bookmarks", kData + "chromium.html"},
         {},
         "",
         [](Folder& f) {
             EXPECT_NE(
                 f.catalogue().find(
                     "[Bookmarks bar / Work]\r\nhttps://docs.example.net/|Docs 'n' notes\r\n"),
                 std::string::npos);
         }},
        {"import what is no bookmark file",
         {"-import-bookmarks", kData + "notes.txt"},
         {},
         kData + "notes.txt is not a browser bookmark file",
         {}},
        {"export bookmarks",
         {"-export-bookmarks", "@b.html"},
         {},
         "",
         [](Folder& f) {
             EXPECT_NE(
                 test::readBytes(f.dir / "b.html").find("<DT><H3 MIREL_STYLE=\"news\">News</H3>"),
                 std::string::npos);
         }},
        {"export bookmarks to no folder",
         {"-export-bookmarks", "@no/b.html"},
         {},
         "Cannot create file @no/b.html",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        if (c.setup) c.setup(f);
        const std::string before = f.catalogue();
        Lines args;
        for (const auto& a : c.args) args.push_back(expand(a, f));
        const CommandLine cmd = parseCommandLine(args);
        ASSERT_EQ(cmd.error, "");
        std::ostringstream err;
        const int status = runJob(cmd, f.dir.path(), err, [](const std::string&) { return false; });
        if (c.error.empty()) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(err.str(), "");
            if (c.check) c.check(f);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err.str(), expand(c.error, f) + "\n");
            EXPECT_EQ(f.catalogue(), before);  // a failed command changes nothing
            if (c.check) c.check(f);           // what it wrote elsewhere before saying so
        }
    }
}

TEST(CommandLineJobs, WhileTheWindowHoldsTheFolderOnlyReadingCommandsRun) {
    Folder f;
    std::string asked;
    auto holds = [&asked](const std::string& folder) {
        asked = folder;
        return true;
    };
    const Lines writing[] = {{"-add-link", "x", "-section", "Main"},
                             {"-del-link", "https://a.example/"},
                             {"-import-bookmarks", kData + "firefox.html"},
                             {"-import-text", f.dir / "x.tex"},
                             {"-import-favorites", f.dir.path()}};
    for (const Lines& args : writing) {
        std::ostringstream err;
        EXPECT_EQ(runJob(parseCommandLine(args), f.dir.path(), err, holds), 1) << args[0];
        EXPECT_EQ(err.str(), "The window is open on the program folder " + f.dir.path() +
                                 "; close it first, or make the change in the window\n");
        EXPECT_EQ(asked, f.dir.path());
    }
    EXPECT_EQ(f.catalogue(), crlf(kCatalogue));
    std::ostringstream err;
    EXPECT_EQ(
        runJob(parseCommandLine({"-export-bookmarks", f.dir / "b.html"}), f.dir.path(), err, holds),
        0);
    EXPECT_TRUE(test::exists(f.dir / "b.html"));
}

TEST(CommandLineJobs, MistakesInTheCommandLineAreNamed) {
    struct Bad {
        Lines args;
        std::string error;
    };
    const Bad cases[] = {
        {{"-import-text"}, "Missing argument: -import-text FILE"},
        {{"-export-section", "News"}, "Missing argument: -export-section NAME FILE"},
        {{"-add-link", "x"}, "Missing argument: -add-link URL [TITLE [DESCRIPTION]] -section NAME"},
        {{"-add-link", "x", "-section"}, "Missing argument: -section NAME"},
        {{"-add-link", "u", "t", "d", "extra", "-section", "Main"}, "Unexpected argument: extra"},
        {{"-del-link", "a", "b"}, "Unexpected argument: b"},
        {{"stray", "-import-bookmarks", "b.html"}, "Unexpected argument: stray"},
        {{"-section", "Main"}, "-section NAME goes with -add-link"},
        {{"-import-text", "a.tex", "-export-text", "b.tex"},
         "Only one command at a time: -import-text FILE and -export-text FILE"},
    };
    for (const Bad& b : cases) EXPECT_EQ(parseCommandLine(b.args).error, b.error) << b.args[0];

    // Operands run to the next known switch, so a title may start with "-".
    const CommandLine ok =
        parseCommandLine({"/Add-Link", "/path", "-odd title-", "-SECTION", "News"});
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.job, Job::AddLink);
    EXPECT_EQ(ok.operands, (Lines{"/path", "-odd title-"}));
    EXPECT_EQ(ok.section, "News");
    // Without a command, other arguments are left to the window toolkit.
    EXPECT_EQ(parseCommandLine({"-platform", "offscreen"}).error, "");
}

}  // namespace
}  // namespace mirel
