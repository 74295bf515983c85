// `mirel -import-browser [PROFILE_FOLDER]` run as a user runs it: the real executable,
// a copy in a program folder of its own, a home with browser profiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/cmdline.h"
#include "app/jobrun.h"
#include "platform/folder/folderlock.h"
#include "support/placesfixture.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kChromium = R"({"roots": {
  "bookmark_bar": {"name": "Bookmarks bar", "type": "folder", "children": [
    {"type": "folder", "name": "Работа", "children": [
      {"type": "folder", "name": "Docs", "children": [
        {"type": "url", "name": "Manual", "url": "https://docs.example.net/"}]}]}]},
  "other": {"name": "Other bookmarks", "type": "folder", "children": []},
  "synced": {"name": "Mobile bookmarks", "type": "folder", "children": []}}})";

// A portable copy of the program with a catalogue, and a home folder for the browsers.
struct UserHome {
    test::TempDir dir;
    std::string home = dir / "home";
    UserHome() {
        test::copyProgram(dir.path());
        test::writeBytes(dir / "main.tex", test::crlf({"[Mine]", "x|X", ""}));
        fs::create_directories(home);
    }
    std::string firefox(const std::string& name) {
        std::string folder = home + "/.mozilla/firefox/" + name;
        fs::create_directories(folder);
        test::Places p(folder + "/places.sqlite");
        test::fillFirefox(p);
        return folder;
    }
    std::string chromium(const std::string& name) {
        std::string folder = home + "/.config/chromium/" + name;
        fs::create_directories(folder);
        test::writeBytes(folder + "/Bookmarks", kChromium);
        return folder;
    }
    void profilesIni(const std::vector<std::string>& names) {
        std::string ini;
        for (std::size_t i = 0; i < names.size(); ++i)
            ini += "[Profile" + std::to_string(i) + "]\nName=" + names[i] +
                   "\nIsRelative=1\nPath=" + names[i] + "\n";
        test::writeBytes(home + "/.mozilla/firefox/profiles.ini", ini);
    }
    // Runs the program with HOME and the configuration folder in the test's home.
    int run(const std::string& args, std::string* out) {
        return test::run("cd '" + dir.path() + "' && env HOME='" + home + "' XDG_CONFIG_HOME='" +
                             home + "/.config' ./mirel -import-browser " + args + " 2>&1",
                         out);
    }
    std::string catalogue() const { return test::readBytes(dir / "main.tex"); }
};

TEST(ImportBrowser, EachFixtureImportsOnceAndTwiceAddsNothing) {
    struct Case {
        const char* what;
        std::function<std::string(UserHome&)> make;  // the argument
        std::string holds;                           // in the catalogue afterwards
    };
    const Case cases[] = {
        {"a Firefox profile named", [](UserHome& s) { return "'" + s.firefox("a.default") + "'"; },
         "[Reading / Novels]\r\nhttps://books.example.net/tolstoy|\xc2\xee\xe9\xed\xe0 \xe8 "
         "\xec\xe8\xf0\r\n"},
        {"a Chromium profile named", [](UserHome& s) { return "'" + s.chromium("Default") + "'"; },
         "[Bookmarks bar / \xd0\xe0\xe1\xee\xf2\xe0 / "
         "Docs]\r\nhttps://docs.example.net/|Manual\r\n"},
        {"the one profile found",
         [](UserHome& s) {
             s.firefox("a.default");
             s.profilesIni({"a.default"});
             return std::string();
         },
         "[Bookmarks Toolbar]\r\nhttps://www.example.org/start|Start &amp; go\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserHome s;
        const std::string arg = c.make(s);
        std::string out;
        EXPECT_EQ(s.run(arg, &out), 0) << out;
        EXPECT_EQ(out, "");
        const std::string first = s.catalogue();
        EXPECT_EQ(first.rfind("[Mine]\r\nx|X\r\n", 0), 0u) << first;
        EXPECT_NE(first.find(c.holds), std::string::npos) << first;
        EXPECT_EQ(s.run(arg, &out), 0) << out;
        EXPECT_EQ(s.catalogue(), first) << "the second import added something";
    }
}

TEST(ImportBrowser, WhatCannotBeImportedIsSaidAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<std::string(UserHome&)> make;  // the argument
        std::string says;                            // the start of the message; @ the home
    };
    const Case cases[] = {
        {"no profile anywhere", [](UserHome&) { return std::string(); },
         "No browser profile found in @/.mozilla/firefox, @/.config/chromium or "
         "@/.config/google-chrome; name one: mirel -import-browser PROFILE_FOLDER\n"},
        {"several profiles",
         [](UserHome& s) {
             s.firefox("a.default");
             s.profilesIni({"a.default"});
             s.chromium("Default");
             return std::string();
         },
         "Several browser profiles found; name one: mirel -import-browser PROFILE_FOLDER\n"
         "  @/.mozilla/firefox/a.default  (Firefox: a.default)\n"
         "  @/.config/chromium/Default  (Chromium: Default (default))\n"},
        {"a folder without a profile", [](UserHome& s) { return "'" + s.home + "'"; },
         "@ is no browser profile folder"},
        {"a broken profile",
         [](UserHome& s) {
             const std::string f = s.chromium("Default");
             test::writeBytes(f + "/Bookmarks", "{\"roots\": [");
             return "'" + f + "'";
         },
         "Cannot import the browser profile @/.config/chromium/Default: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserHome s;
        const std::string arg = c.make(s);
        const std::string before = s.catalogue();
        std::string out;
        EXPECT_EQ(s.run(arg, &out), 1);
        std::string says;
        for (char ch : c.says) says += ch == '@' ? s.home : std::string(1, ch);
        EXPECT_EQ(out.rfind(says, 0), 0u) << out;
        EXPECT_EQ(s.catalogue(), before);
    }
}

TEST(ImportBrowser, RefusedWhileTheWindowHoldsTheFolder) {
    test::TempDir dir;
    test::writeBytes(dir / "main.tex", test::crlf({"[Mine]", "x|X", ""}));
    FolderLock window(dir.path());
    window.holdForWindow();
    std::ostringstream err;
    EXPECT_EQ(runJob(parseCommandLine({"-import-browser", dir / "profile"}), dir.path(), err), 1);
    EXPECT_EQ(err.str().rfind("The window is open on the program folder", 0), 0u) << err.str();
    EXPECT_EQ(parseCommandLine({"-import-browser", "a", "b"}).error, "Unexpected argument: b");
}

}  // namespace
}  // namespace mirel
