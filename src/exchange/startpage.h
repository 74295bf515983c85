#pragma once
// The page as the start page of a browser profile. Firefox (and Firefox ESR) reads the
// profile's user.js at every start, so its two preferences go there, whether or not the
// browser runs. Chromium and Google Chrome keep theirs in the profile's Preferences,
// which the browser writes back when it ends: that file is changed only while the
// browser is not running. A rule of the system (a managed policy, a locked preference)
// that decides the start page wins over both, so a profile under one is left alone
// and named.
#include <string>
#include <string_view>
#include <vector>

#include "exchange/browserprofiles.h"

namespace mirel {

// Where the system keeps its rules for the browsers (tests give their own).
struct BrowserPolicyPlaces {
    std::vector<std::string> chromium;         // folders of Chromium's managed *.json
    std::vector<std::string> chrome;           // the same for Google Chrome
    std::vector<std::string> firefoxPolicies;  // Firefox's policies.json files
    std::vector<std::string> firefoxConfig;    // folders of *.js and *.cfg that may lockPref
    // Debian's places for Chromium, Google Chrome, Firefox ESR and Firefox.
    static BrowserPolicyPlaces system();
};

struct StartPageOutcome {
    enum class Kind {
        Set,             // written; the browser opens the page at its next start
        BrowserRunning,  // Chromium or Google Chrome runs: nothing written
        Overridden,      // a rule of the system decides it: nothing written
        Failed           // nothing written; `detail` says why
    };
    Kind kind = Kind::Set;
    std::string detail;  // Overridden: the file of the rule; Failed: the error's text
};

// Sets `url` as the profile's home page, shown at start, as said above. Never throws.
StartPageOutcome setStartPage(const BrowserProfile& profile, std::string_view url,
                              const BrowserPolicyPlaces& places);

// user.js with the page as the home page shown at start: its lines of the two
// preferences replaced by Mirel's (at the end, behind a comment), every other line kept
// byte for byte, in the file's own line ends.
std::string withFirefoxStartPage(std::string_view userJs, std::string_view url);
// Preferences with the page as the only page opened at start and as the home page,
// every other value kept. Throws Error when the text is no JSON object (or nests
// deeper than any browser writes).
std::string withChromiumStartPage(std::string_view preferences, std::string_view url);

// Whether a rule in these texts decides the start page: a managed Chromium policy
// (JSON), Firefox's policies.json with a locked home page, a lockPref in a Firefox
// configuration file. Text that cannot be read as such decides nothing.
bool chromiumPolicySetsStartPage(std::string_view json);
bool firefoxPolicyLocksStartPage(std::string_view json);
bool locksFirefoxStartPage(std::string_view configText);

// Whether Chromium or Google Chrome runs on the user data folder (the profile folder's
// parent): its SingletonLock names a process of this machine that is alive, or
// another machine (whose process cannot be seen from here).
bool chromiumRunning(const std::string& userDataFolder);

}  // namespace mirel
