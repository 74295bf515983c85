#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/cmdline.h"
#include "app/jobrun.h"
#include "exchange/favorites.h"
#include "platform/folder/folderlock.h"
#include "platform/stores/registry.h"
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

// A command on a folder holding kCatalogue: what it is given, what it says, and every
// file it must leave, compared whole.
struct Case {
    const char* name;
    Lines args;                          // @ stands for the program folder
    std::function<void(Folder&)> setup;  // may be empty
    std::string error;                   // "" for success; @ as above
    // Each file afterwards, whole: a path in the folder and its lines (CR LF after each).
    // A failed command leaves main.tex as it was without saying so here.
    std::vector<std::pair<std::string, Lines>> files;
    // A command that succeeds may warn of what it could not do besides; @ as above.
    std::string warning{};  // an initializer of its own, so cases may leave it out
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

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

// kCatalogue with `more` after it.
Lines catalogueAnd(const Lines& more) {
    Lines out = kCatalogue;
    out.insert(out.end(), more.begin(), more.end());
    return out;
}
const Lines kShortcutHome = {"[InternetShortcut]", "Url=https://mirel.example.org/"};

// clang-format off
const Case kCases[] = {
    {"ImportFavoritesFromAFolder", {"-import-favorites", "@fav"}, fav, "",
     {{"main.tex", catalogueAnd({"[Sport|ie]", "https://ball.example/|Ball", ""})}}},
    {"ImportFavoritesFromTheStoredFolder", {"/IMPORT-FAVORITES"},
     [](Folder& f) {
         fav(f);
         RegistryStore reg;
         setFavoritesFolder(reg, f.dir / "fav");
     },
     "", {{"main.tex", catalogueAnd({"[Sport|ie]", "https://ball.example/|Ball", ""})}}},
    {"ImportFavoritesWithNoneStored", {"-import-favorites"}, {},
     "No Favorites folder is stored yet; name one: mirel -import-favorites DIR", {}},
    {"ImportFavoritesFromNoFolder", {"-import-favorites", "@nowhere"}, {},
     "Cannot open folder @nowhere", {}},
    {"ExportFavorites", {"-export-favorites", "@fav"},
     [](Folder& f) { fs::create_directory(f.dir / "fav"); }, "",
     {{"fav/Main/Home.url", kShortcutHome},
      {"fav/News/A.url", {"[InternetShortcut]", "Url=https://a.example/"}},
      {"fav/News/A again.url", {"[InternetShortcut]", "Url=HTTPS://A.EXAMPLE/"}},
      {"main.tex", kCatalogue}}},
    {"ExportFavoritesThatCannotWriteEveryLink", {"-export-favorites", "@fav"},
     [](Folder& f) {
         fs::create_directory(f.dir / "fav");
         test::writeBytes(f.dir / "main.tex", crlf({"[Rock / Pop]", "http://r/|AC/DC live", "[Links]",
                                                    "http://a/|Twice", "http://b/|Twice"}));
     },
     "1 of 3 links were not written to the Favorites folder @fav:\n"
     "Section \"Links\", \"Twice\" (http://a/): the link http://b/ of the same name in the "
     "same folder replaced it",
     {{"fav/Rock &#47; Pop/AC&#47;DC live.url", {"[InternetShortcut]", "Url=http://r/"}},
      {"fav/Links/Twice.url", {"[InternetShortcut]", "Url=http://b/"}}}},
    {"ExportFavoritesToNoFolder", {"-export-favorites", "@nowhere"}, {},
     "Cannot open folder @nowhere", {}},
    {"ExportFavoritesWithNoneStored", {"-export-favorites"}, {},
     "No Favorites folder is stored yet; name one: mirel -export-favorites DIR", {}},
    {"ImportText", {"-import-text", "@in.tex"},
     [](Folder& f) {
         test::writeBytes(f.dir / "in.tex", crlf({"[NEWS|NEWS]", "https://A.example/|A|FIRST", "b|B"}));
     },
     "",
     {{"main.tex", {"[Main]", "https://mirel.example.org/|Home", "", "[News|news]",
                    "https://a.example/|A|first", "HTTPS://A.EXAMPLE/|A again", "b|B", ""}}}},
    {"ImportTextFromNoFile", {"-import-text", "@missing.tex"}, {},
     "Cannot open file @missing.tex", {}},
    {"ExportText", {"-export-text", "@out/all.tex"},
     [](Folder& f) { fs::create_directory(f.dir / "out"); }, "",
     {{"out/all.tex", kCatalogue}, {"main.tex", kCatalogue},
      {"mirel.ini", {"[Main]", "SavePath=@out/"}}}},
    // The export is there all the same; only its folder is not remembered.
    {"ExportTextToAFolderTheSettingsFileCannotHold", {"-export-text", "@out \xc3\xa9/all.tex"},
     [](Folder& f) {
         fs::create_directory(f.dir / "out \xc3\xa9");
         test::writeBytes(f.dir / "mirel.ini", crlf({"[Main]", "SavePath=/before/"}));
     },
     "", {{"out \xc3\xa9/all.tex", kCatalogue}, {"mirel.ini", {"[Main]", "SavePath=/before/"}}},
     "Warning: The export is written, but its folder is not remembered for the next time: The "
     "path @out \xc3\xa9/ cannot be stored in the settings file @mirel.ini: its code page "
     "windows-1251 cannot hold every character of it"},
    {"ExportTextToAFolderWithALineBreak", {"-export-text", "@out\nline/all.tex"},
     [](Folder& f) { fs::create_directory(f.dir / "out\nline"); }, "",
     {{"out\nline/all.tex", kCatalogue}},
     "Warning: The export is written, but its folder is not remembered for the next time: The "
     "path @out\nline/ cannot be stored in the settings file @mirel.ini: it holds a line break"},
    // A failed export remembers nothing.
    {"ExportTextToNoFolder", {"-export-text", "@no/all.tex"},
     [](Folder& f) { test::writeBytes(f.dir / "mirel.ini", crlf({"[Main]"})); },
     "Cannot create file @no/all.tex: No such file or directory", {{"mirel.ini", {"[Main]"}}}},
    {"ExportASectionFoundInAnyCase", {"-export-section", "NEWS", "@news.tex"}, {}, "",
     {{"news.tex", {"[News|news]", "https://a.example/|A|first", "HTTPS://A.EXAMPLE/|A again"}}}},
    {"ExportAnUnknownSection", {"-export-section", "Sport", "@s.tex"}, {},
     "There is no section Sport", {}},
    {"ExportASectionOfAnEmptyName", {"-export-section", "", "@s.tex"}, {},
     "The section name is empty (-export-section NAME FILE)", {}},
    {"ImportAPage", {"-import-page", "@links.htm"},
     [](Folder& f) { test::writeBytes(f.dir / "links.htm", kPage); }, "",
     {{"links.tex", {"[Misc|td]", "https://m.example/|M", ""}}, {"main.tex", kCatalogue}}},
    {"ImportAPageThatIsNone", {"-import-page", "@links.htm"},
     [](Folder& f) { test::writeBytes(f.dir / "links.htm", "hello\r\n"); },
     "@links.htm is not a page that Mirel wrote: its table of sections cannot be read", {}},
    {"ImportAPageWhoseTableEndsEarly", {"-import-page", "@links.htm"},
     [](Folder& f) { test::writeBytes(f.dir / "links.htm", "<tr>\r\n<td>\r\n"); },
     "@links.htm is not a page that Mirel wrote: its table of sections cannot be read", {}},
    {"AddALink", {"-add-link", "https://b.example/", "B | b", "Caf\xC3\xA9", "-section", "news"},
     {}, "",
     {{"main.tex", {"[Main]", "https://mirel.example.org/|Home", "", "[News|news]",
                    "https://a.example/|A|first", "HTTPS://A.EXAMPLE/|A again",
                    "https://b.example/|B &#124; b|Caf&#233;", ""}},
      {"main.tex.bak", kCatalogue}}},
    {"AddALinkWithTheSectionFirst", {"-section", "Main", "-add-link", "x"}, {}, "",
     {{"main.tex", {"[Main]", "https://mirel.example.org/|Home", "x|", "", "[News|news]",
                    "https://a.example/|A|first", "HTTPS://A.EXAMPLE/|A again", ""}}}},
    {"AddALinkToAnUnknownSection", {"-add-link", "x", "-section", "Sport"}, {},
     "There is no section Sport", {}},
    {"AddALinkWithAnEmptyAddress", {"-add-link", "", "T", "-section", "Main"}, {},
     "The address of the link is empty (-add-link URL)", {}},
    {"AddALinkWithABlankAddress", {"-add-link", " \t", "T", "-section", "Main"}, {},
     "The address of the link is empty (-add-link URL)", {}},
    {"AddALinkToAnEmptySectionName", {"-add-link", "x", "-section", ""}, {},
     "The section name is empty (-section NAME)", {}},
    {"DeleteALinkEverywhere", {"-del-link", "https://A.example/"},
     [](Folder& f) {
         test::writeBytes(f.dir / "main.tex",
                          crlf({"[Main]", "https://a.example/|x", "", "[News|news]",
                                "https://a.example/|A|first", "HTTPS://A.EXAMPLE/|A again",
                                "https://a.example|no slash", ""}));
     },
     "", {{"main.tex", {"[Main]", "", "[News|news]", "https://a.example|no slash", ""}}}},
    {"DeleteALinkThatIsNowhere", {"-del-link", "https://none.example/"}, {}, "",
     {{"main.tex", kCatalogue}}},
    {"ImportBookmarks", {"-import-bookmarks", kData + "chromium.html"}, {}, "",
     {{"main.tex", catalogueAnd({"[Bookmarks bar]", "https://www.example.org/|Example", "",
                                 "[Bookmarks bar / Work]", "https://docs.example.net/|Docs 'n' notes",
                                 "", "[Other bookmarks]",
                                 "https://shop.example.ru/|\xcc\xe0\xe3\xe0\xe7\xe8\xed", ""})}}},
    {"ImportWhatIsNoBookmarkFile", {"-import-bookmarks", kData + "notes.txt"}, {},
     kData + "notes.txt is not a browser bookmark file", {}},
    {"ExportBookmarksToNoFolder", {"-export-bookmarks", "@no/b.html"}, {},
     "Cannot create file @no/b.html: No such file or directory", {}},
};
// clang-format on

class CommandLineJob : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineJob, SucceedsOrReportsItsErrorAndLeavesTheFiles) {
    const Case& c = GetParam();
    Folder f;
    if (c.setup) c.setup(f);
    const std::string before = f.catalogue();
    Lines args;
    for (const auto& a : c.args) args.push_back(expand(a, f));
    const CommandLine cmd = parseCommandLine(args);
    ASSERT_EQ(cmd.error, "");
    std::ostringstream err;
    const int status = runJob(cmd, f.dir.path(), err);
    if (c.error.empty()) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(err.str(), c.warning.empty() ? "" : expand(c.warning, f) + "\n");
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.str(), expand(c.error, f) + "\n");
        EXPECT_EQ(f.catalogue(), before);  // a failed command changes nothing
        EXPECT_FALSE(test::exists(f.dir / "main.tex.bak"));
    }
    for (const auto& [path, lines] : c.files) {
        Lines want;
        for (const auto& l : lines) want.push_back(expand(l, f));
        EXPECT_EQ(test::readBytes(f.dir / path), crlf(want)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandLineJob, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bookmark file export, whole, is checked by the bookmark tests; here only that the
// command writes it.
TEST(CommandLineJobs, ExportBookmarksWritesTheFile) {
    Folder f;
    std::ostringstream err;
    ASSERT_EQ(runJob(parseCommandLine({"-export-bookmarks", f.dir / "b.html"}), f.dir.path(), err),
              0)
        << err.str();
    EXPECT_NE(test::readBytes(f.dir / "b.html").find("<DT><H3 MIREL_STYLE=\"news\">News</H3>"),
              std::string::npos);
}

// The window holds the folder for its life (here: its lock, taken in this process).
TEST(CommandLineJobs, WhileTheWindowHoldsTheFolderOnlyReadingCommandsRun) {
    Folder f;
    test::writeBytes(f.dir / "x.tex", crlf({"[X]", "x|X"}));
    FolderLock window(f.dir.path());
    window.holdForWindow();
    const Lines writing[] = {{"-add-link", "x", "-section", "Main"},
                             {"-del-link", "https://a.example/"},
                             {"-import-bookmarks", kData + "firefox.html"},
                             {"-import-text", f.dir / "x.tex"},
                             {"-import-favorites", f.dir.path()},
                             {"-sync-init"},
                             {"-sync"},
                             {"-restore", "HEAD~1"}};
    for (const Lines& args : writing) {
        std::ostringstream err;
        EXPECT_EQ(runJob(parseCommandLine(args), f.dir.path(), err), 1) << args[0];
        EXPECT_EQ(err.str(), "The window is open on the program folder " + f.dir.path() +
                                 "; close it first, or make the change in the window\n");
    }
    EXPECT_EQ(f.catalogue(), crlf(kCatalogue));

    // Reading commands run on the files as the window saved them, and write nothing
    // in the folder: not the SavePath of the export.
    for (const Lines& args : {Lines{"-export-bookmarks", f.dir / "out/b.html"},
                              Lines{"-export-text", f.dir / "out/all.tex"}}) {
        fs::create_directories(f.dir / "out");
        std::ostringstream err;
        EXPECT_EQ(runJob(parseCommandLine(args), f.dir.path(), err), 0) << err.str();
        EXPECT_TRUE(test::exists(args[1])) << args[0];
    }
    EXPECT_EQ(test::readBytes(f.dir / "out/all.tex"), crlf(kCatalogue));
    EXPECT_FALSE(test::exists(f.dir / "mirel.ini"));

    // A catalogue file that the window has not saved yet is not made up.
    fs::remove(f.dir / "main.tex");
    std::ostringstream err;
    EXPECT_EQ(
        runJob(parseCommandLine({"-export-text", f.dir / "out/again.tex"}), f.dir.path(), err), 1);
    EXPECT_EQ(err.str(), "Cannot open file " + f.dir / "main.tex" + "\n");
    EXPECT_FALSE(test::exists(f.dir / "main.tex"));
}

// Another command that keeps the folder is waited for, but not for ever.
TEST(CommandLineJobs, ACommandThatKeepsTheFolderIsWaitedForThenNamed) {
    Folder f;
    FolderLock other(f.dir.path());
    ASSERT_TRUE(other.holdForCommand());
    std::ostringstream err;
    EXPECT_EQ(runJob(parseCommandLine({"-add-link", "x", "-section", "Main"}), f.dir.path(), err,
                     std::chrono::milliseconds(200)),
              1);
    EXPECT_EQ(err.str(),
              "The program folder " + f.dir.path() + " is busy: another mirel command (process " +
                  std::to_string(::getpid()) + ") has not finished in 200 ms; try again later\n");
    EXPECT_EQ(f.catalogue(), crlf(kCatalogue));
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
        {{"stray"}, "Unexpected argument: stray"},
        {{""}, "Unexpected argument: \"\""},
        {{"-import-bookmark", "f.html"}, "Unknown switch -import-bookmark"},
        {{"--start"}, "Unknown switch --start"},
        {{"/STARTS"}, "Unknown switch /STARTS"},
        {{"-start", "-x"}, "Unknown switch -x"},
        {{"-section", "Main", "-y", "-add-link", "u"}, "Unknown switch -y"},
        {{"-embedding", "-x"}, "Unknown switch -x"},
        {{"-start", "-platform", "offscreen"}, "Unexpected argument: -platform"},
        {{"-platform"}, "Missing argument: -platform VALUE"},
        {{"-section", "Main"},
         "-section NAME goes with -add-link, -check-links, -history or -fetch-icons"},
        {{"-sync", "-section", "Main"},
         "-section NAME goes with -add-link, -check-links, -history or -fetch-icons"},
        {{"-restore"}, "Missing argument: -restore REV"},
        {{"-sync-init", "a", "b"}, "Unexpected argument: b"},
        {{"-history", "-yes"}, "-yes goes with -merge or a command that changes the catalogue"},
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
    // The window passes the toolkit's own options on, spelt as the toolkit reads them.
    for (const Lines& window : {Lines{"-platform", "offscreen"}, Lines{"--style", "fusion"},
                                Lines{"-style=fusion", "-reverse", "-embedding"},
                                Lines{"-session", "1a2b", "-qwindowgeometry", "640x480"}})
        EXPECT_EQ(parseCommandLine(window).error, "") << window[0];
    EXPECT_TRUE(parseCommandLine({"-platform", "xcb"}).platformGiven);
    EXPECT_EQ(parseCommandLine({"-PLATFORM", "xcb"}).error, "Unknown switch -PLATFORM");
    EXPECT_EQ(commandLineError(parseCommandLine({"-x"})), "Unknown switch -x (see mirel -help)");
}

}  // namespace
}  // namespace mirel
