// The page as a browser profile's start page: Firefox's user.js and Chromium's
// Preferences in profile folders made here, the browser running and not, and the rules
// of the system that would win over them.
#include "exchange/startpage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/error.h"
#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
using Kind = StartPageOutcome::Kind;

const std::string kUrl = "file:///home/u/links.htm";
const std::string kOurs =
    "// Mirel: the start page, as \"Set as start page\" set it\n"
    "user_pref(\"browser.startup.homepage\", \"file:///home/u/links.htm\");\n"
    "user_pref(\"browser.startup.page\", 1);\n";

TEST(FirefoxStartPage, UserJsKeepsItsOwnLinesAndGetsTheTwoPreferences) {
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"no user.js yet", "", kOurs},
        {"other lines are kept, the old values go",
         "// mine\nuser_pref(\"a.b\", true);\n  user_pref( 'browser.startup.homepage' , "
         "'https://old.example/');\nuser_pref(\"browser.startup.page\", 3);\n",
         "// mine\nuser_pref(\"a.b\", true);\n" + kOurs},
        {"a preference whose name only begins the same stays",
         "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n",
         "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n" + kOurs},
        {"the last line without its end gets one", "user_pref(\"x\", 1);",
         "user_pref(\"x\", 1);\n" + kOurs},
        {"set again, the same lines, once", "user_pref(\"x\", 1);\n" + kOurs,
         "user_pref(\"x\", 1);\n" + kOurs},
        {"CR LF lines stay CR LF", "user_pref(\"x\", 1);\r\n",
         "user_pref(\"x\", 1);\r\n" + test::replaceAll(kOurs, "\n", "\r\n")},
    };
    for (const auto& c : cases) EXPECT_EQ(withFirefoxStartPage(c.before, kUrl), c.after) << c.what;
    // An address cannot end the string early.
    EXPECT_NE(
        withFirefoxStartPage("", "file:///a\"b\\c\n").find("\"file:///a\\\"b\\\\c\\u000a\");"),
        std::string::npos);
}

TEST(ChromiumStartPage, PreferencesGetTheStartUpPagesAndTheHomePage) {
    const std::string before =
        R"({"zeta":1,"session":{"restore_on_startup":1,"other":[1,2]},"homepage":"https://x/","big":13300000000000000,"half":0.5})";
    const nlohmann::ordered_json after =
        nlohmann::ordered_json::parse(withChromiumStartPage(before, kUrl));
    EXPECT_EQ(
        after.dump(),
        R"({"zeta":1,"session":{"restore_on_startup":4,"other":[1,2],"startup_urls":["file:///home/u/links.htm"]},"homepage":"file:///home/u/links.htm","big":13300000000000000,"half":0.5,"homepage_is_newtabpage":false})");
    EXPECT_EQ(
        nlohmann::json::parse(withChromiumStartPage(R"({"session":7})", kUrl))["session"],
        nlohmann::json::parse(R"({"restore_on_startup":4,"startup_urls":[")" + kUrl + R"("]})"));
    for (const std::string& bad : {std::string("{\"a\":"), std::string("[1]"), std::string(""),
                                   std::string(10000, '[') + std::string(10000, ']')})
        EXPECT_THROW(withChromiumStartPage(bad, kUrl), Error) << bad.substr(0, 20);
}

TEST(StartPageRules, WhatDecidesTheStartPageForEveryProfile) {
    const struct {
        bool (*decides)(std::string_view);
        const char* text;
        bool expected;
    } cases[] = {
        {chromiumPolicySetsStartPage, R"({"HomepageLocation":"https://corp/"})", true},
        {chromiumPolicySetsStartPage, R"({"RestoreOnStartup":5})", true},
        {chromiumPolicySetsStartPage, R"({"BookmarkBarEnabled":true})", false},
        {chromiumPolicySetsStartPage, "not json", false},
        {firefoxPolicyLocksStartPage,
         R"({"policies":{"Homepage":{"URL":"https://corp/","Locked":true}}})", true},
        {firefoxPolicyLocksStartPage, R"({"policies":{"Homepage":{"URL":"https://corp/"}}})",
         false},
        {firefoxPolicyLocksStartPage, R"({"policies":[]})", false},
        {locksFirefoxStartPage, "pref(\"x\", 1);\nlockPref( \"browser.startup.homepage\", \"a\");",
         true},
        {locksFirefoxStartPage, "lockPref('browser.startup.page', 1);", true},
        {locksFirefoxStartPage, "pref(\"browser.startup.homepage\", \"a\");", false},
        {locksFirefoxStartPage, "lockPref(\"browser.startup.homepage_override.mstone\", \"\");",
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.decides(c.text), c.expected) << c.text;
}

// A process id that no process has any more.
long deadPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::string hostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

class StartPage : public ::testing::Test {
protected:
    TempDir dir;
    BrowserPolicyPlaces none;

    BrowserProfile firefox() {
        fs::create_directories(dir / "ff/p1");
        return {BrowserKind::Firefox, "Firefox", "p1", dir / "ff/p1", true};
    }
    // A Chromium user data folder with a Default profile.
    BrowserProfile chromium(const std::string& prefs = R"({"a":1})") {
        fs::create_directories(dir / "chromium/Default");
        writeBytes(dir / "chromium/Default/Preferences", prefs);
        return {BrowserKind::Chromium, "Chromium", "Default", dir / "chromium/Default", true};
    }
    void lockChromium(const std::string& target) {
        fs::create_symlink(target, dir / "chromium/SingletonLock");
    }
    nlohmann::json prefs() {
        return nlohmann::json::parse(readBytes(dir / "chromium/Default/Preferences"));
    }
};

TEST_F(StartPage, FirefoxGetsItWhetherOrNotItRuns) {
    const BrowserProfile p = firefox();
    EXPECT_EQ(setStartPage(p, kUrl, none).kind, Kind::Set);
    EXPECT_EQ(readBytes(p.folder + "/user.js"), kOurs);
    // A running Firefox leaves user.js alone and reads it at its next start.
    fs::create_symlink("127.0.1.1:+" + std::to_string(getpid()), p.folder + "/lock");
    writeBytes(p.folder + "/user.js", "user_pref(\"x\", 1);\n");
    EXPECT_EQ(setStartPage(p, kUrl, none).kind, Kind::Set);
    EXPECT_EQ(readBytes(p.folder + "/user.js"), "user_pref(\"x\", 1);\n" + kOurs);
}

TEST_F(StartPage, ChromiumGetsItOnlyWhileItIsNotRunning) {
    const struct {
        const char* what;
        std::string lock;  // the SingletonLock's target; empty: none
        Kind kind;
    } cases[] = {
        {"not running", "", Kind::Set},
        {"running here", hostName() + "-" + std::to_string(getpid()), Kind::BrowserRunning},
        {"a lock left by a process that ended", hostName() + "-" + std::to_string(deadPid()),
         Kind::Set},
        {"running on another machine", "other-host.example-" + std::to_string(getpid()),
         Kind::BrowserRunning},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "chromium");
        const BrowserProfile p = chromium();
        if (!c.lock.empty()) lockChromium(c.lock);
        EXPECT_EQ(setStartPage(p, kUrl, none).kind, c.kind) << c.what;
        const nlohmann::json after = prefs();
        if (c.kind == Kind::Set) {
            EXPECT_EQ(after["session"]["startup_urls"], nlohmann::json::array({kUrl})) << c.what;
            EXPECT_EQ(after["homepage"], kUrl) << c.what;
            EXPECT_EQ(after["a"], 1) << c.what;
        } else {
            EXPECT_EQ(after, nlohmann::json::parse(R"({"a":1})")) << c.what;
        }
    }
}

TEST_F(StartPage, ARuleOfTheSystemWinsAndNothingIsWritten) {
    fs::create_directories(dir / "policies/chromium");
    fs::create_directories(dir / "etc/firefox");
    writeBytes(dir / "policies/chromium/other.json", R"({"BookmarkBarEnabled":true})");
    writeBytes(dir / "policies/chromium/corp.json",
               R"({"RestoreOnStartupURLs":["https://corp/"]})");
    writeBytes(dir / "etc/firefox/local.cfg", "lockPref(\"browser.startup.homepage\", \"x\");");
    BrowserPolicyPlaces places;
    places.chromium = {dir / "policies/chromium"};
    places.firefoxConfig = {dir / "etc/firefox"};

    const BrowserProfile c = chromium();
    const StartPageOutcome oc = setStartPage(c, kUrl, places);
    EXPECT_EQ(oc.kind, Kind::Overridden);
    EXPECT_EQ(oc.detail, dir / "policies/chromium/corp.json");
    EXPECT_EQ(prefs(), nlohmann::json::parse(R"({"a":1})"));
    // Google Chrome has rules of its own; Chromium's are not its.
    BrowserProfile chrome = c;
    chrome.browser = "Google Chrome";
    EXPECT_EQ(setStartPage(chrome, kUrl, places).kind, Kind::Set);

    const BrowserProfile f = firefox();
    const StartPageOutcome of = setStartPage(f, kUrl, places);
    EXPECT_EQ(of.kind, Kind::Overridden);
    EXPECT_EQ(of.detail, dir / "etc/firefox/local.cfg");
    EXPECT_FALSE(test::exists(f.folder + "/user.js"));

    writeBytes(dir / "policies.json", R"({"policies":{"Homepage":{"Locked":true}}})");
    places.firefoxConfig.clear();
    places.firefoxPolicies = {dir / "missing.json", dir / "policies.json"};
    EXPECT_EQ(setStartPage(f, kUrl, places).detail, dir / "policies.json");
}

TEST_F(StartPage, APreferencesFileThatIsNoJsonIsSaidAndKept) {
    const BrowserProfile p = chromium("{\"a\":");
    const StartPageOutcome o = setStartPage(p, kUrl, none);
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(o.detail.rfind("Cannot read " + p.folder + "/Preferences: it is no JSON file", 0), 0u)
        << o.detail;
    EXPECT_EQ(readBytes(p.folder + "/Preferences"), "{\"a\":");
    fs::remove(p.folder + "/Preferences");
    EXPECT_EQ(setStartPage(p, kUrl, none).detail, "Cannot open file " + p.folder + "/Preferences");
}

TEST_F(StartPage, ProfilesForTheStartPageNeedNoBookmarks) {
    fs::create_directories(dir / "home/.mozilla/firefox/abc.default");
    writeBytes(dir / "home/.mozilla/firefox/profiles.ini",
               "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\nDefault=1\n");
    chromium();
    const BrowserHomes homes{dir / "home", dir.path()};
    std::vector<std::string> found;
    for (const BrowserProfile& p : findBrowserProfiles(homes, ProfileUse::StartPage))
        found.push_back(describeProfile(p));
    EXPECT_EQ(found, (std::vector<std::string>{"Firefox: default (default)",
                                               "Chromium: Default (default)"}));
    EXPECT_TRUE(findBrowserProfiles(homes).empty());
    EXPECT_EQ(profileInFolder(dir / "chromium/Default", ProfileUse::StartPage).browser, "Chromium");
    EXPECT_THROW(profileInFolder(dir / "chromium/Default"), Error);
}

}  // namespace
}  // namespace mirel
