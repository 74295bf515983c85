// The command line is a program of its own: a copy of `mirel` without the window's
// library runs every command, loads no Qt, and says clearly that the window is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// A program folder holding the executable alone, and `libraries` of the built ones.
struct BareCopy {
    test::TempDir dir;
    std::string exe = dir / "mirel";
    explicit BareCopy(std::initializer_list<const char*> libraries = {}) {
        const std::string built = std::string(MIREL_BINARY_DIR) + "/";
        fs::copy_file(built + "mirel", exe);
        for (const char* l : libraries) fs::copy_file(built + l, dir / l);
        test::writeBytes(dir / "mirel.ini", "[Main]\r\nFile=" + (dir / "links.htm") + "\r\n");
        test::writeBytes(dir / "main.tex", test::crlf({"[News]", "http://a.example/|Alpha", ""}));
    }
    int run(const std::string& args, std::string* out, const std::string& env = "") const {
        // git (for -sync-init and -history) reads none of the developer's settings.
        return test::run("cd / && GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 " + env + " '" +
                             exe + "' " + args + " 2>&1",
                         out);
    }
};

TEST(WithoutTheWindowLibrary, EveryCommandRuns) {
    BareCopy c;
    const struct {
        std::string args;
        int status;
        std::string output;  // a part of what it prints
    } cases[] = {
        {"-help", 0, "Usage: mirel"},
        {"-start", 0, ""},
        {"-find alpha", 0, "News\thttp://a.example/\tAlpha"},
        {"-find nothing-like-it", 2, ""},
        {"-add-link http://b.example/ Beta -section news", 0, ""},
        {"-find beta", 0, "News\thttp://b.example/\tBeta"},
        {"-find-duplicates", 0, ""},
        {"-export-text '" + (c.dir / "out.tex") + "'", 0, ""},
        {"-export-bookmarks '" + (c.dir / "bookmarks.html") + "'", 0, ""},
        {"-del-link http://b.example/", 0, ""},
        {"-import-text '" + (c.dir / "out.tex") + "'", 0, ""},
        {"-sync-init", 0, "is now a git repository"},
        {"-history", 0, "History begun"},
    };
    for (const auto& k : cases) {
        std::string out;
        EXPECT_EQ(c.run(k.args, &out), k.status) << k.args << ": " << out;
        EXPECT_NE(out.find(k.output), std::string::npos) << k.args << ": " << out;
    }
    EXPECT_NE(test::readBytes(c.dir / "links.htm").find("http://a.example/"), std::string::npos);
    EXPECT_NE(test::readBytes(c.dir / "bookmarks.html").find("http://b.example/"),
              std::string::npos);
}

TEST(WithoutTheWindowLibrary, TheCommandLineLoadsNoQt) {
#ifdef MIREL_SANITIZED
    GTEST_SKIP() << "a sanitizer build loads Qt at start (see CMakeLists.txt)";
#endif
    BareCopy c;
    std::string libraries;
    // What the dynamic loader maps for the executable (as ldd lists it).
    ASSERT_EQ(c.run("-help", &libraries, "LD_TRACE_LOADED_OBJECTS=1"), 0) << libraries;
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
}

TEST(WithoutTheWindowLibrary, TheWindowLinkCheckAndIconsSayWhatIsMissing) {
    BareCopy c;
    std::string out;
    EXPECT_EQ(c.run("", &out, "QT_QPA_PLATFORM=offscreen"), 1);
    EXPECT_NE(out.find("mirel: cannot open the window: the library mirel-window.so is missing"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(c.dir / "mirel-window.so"), std::string::npos) << out;
    EXPECT_EQ(c.run("-check-links", &out), 1);
    EXPECT_NE(out.find("Cannot check links: the library mirel-linkcheck.so is missing"),
              std::string::npos)
        << out;
    EXPECT_EQ(c.run("-fetch-icons", &out), 1);
    EXPECT_NE(out.find("Cannot fetch icons: the library mirel-linkcheck.so is missing"),
              std::string::npos)
        << out;
    // Nothing was registered for a window that could not open.
    EXPECT_FALSE(test::exists(c.dir / "xdg-data/dbus-1/services/mirel.MirelApp.service"));
}

TEST(WithoutTheWindowLibrary, TheLinkCheckNeedsOnlyItsOwnLibrary) {
    BareCopy c({"mirel-linkcheck.so"});
    test::writeBytes(c.dir / "main.tex", test::crlf({"[News]", "ftp://a.example/|Alpha", ""}));
    std::string out;
    // No address to ask the web about: the check runs and finds nothing to report.
    EXPECT_EQ(c.run("-check-links", &out), 0) << out;
    EXPECT_EQ(out, "");
    EXPECT_EQ(c.run("-fetch-icons", &out), 0) << out;
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace mirel
