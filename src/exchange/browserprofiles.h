#pragma once
// The browsers' own bookmark stores: the profiles of Firefox (and Firefox ESR),
// Chromium and Google Chrome that a user has, and their import into the catalogue.
//
// The import merges like the bookmark file import (sections by entry text, lines
// without regard to case), so importing a profile twice adds nothing, and importing it
// after the browser's own bookmark file export adds nothing either. A profile is only
// ever read: Firefox's database from a private copy (firefoxplaces.h).
#include <string>
#include <vector>

#include "exchange/browsertree.h"

namespace mirel {

class CatalogueDocument;

enum class BrowserKind { Firefox, Chromium };

struct BrowserProfile {
    BrowserKind kind = BrowserKind::Firefox;
    std::string browser;  // "Firefox", "Chromium", "Google Chrome", or "" when not known
    std::string name;     // as the browser shows it (UTF-8); may be empty
    std::string folder;   // without a trailing "/"
    bool isDefault = false;
};

// What a profile is looked for: its bookmarks (it must hold them), or its start page
// (any profile the browser has used: a Firefox profile folder that exists, a Chromium
// one that holds Preferences).
enum class ProfileUse { Bookmarks, StartPage };

// Where the browsers keep their profiles for a user: `home` and the configuration
// folder ($XDG_CONFIG_HOME, normally home + "/.config").
struct BrowserHomes {
    std::string home;
    std::string config;
    // The running user's (HOME and XDG_CONFIG_HOME).
    static BrowserHomes current();
};

// The profiles found, each with what `use` needs in place: Firefox's from
// profiles.ini (~/.mozilla/firefox, then $XDG_CONFIG_HOME/mozilla/firefox), the
// default ones first; then Chromium's and Google Chrome's profile folders, "Default"
// first and the others by folder name. A profiles.ini that cannot be read contributes
// nothing.
std::vector<BrowserProfile> findBrowserProfiles(const BrowserHomes& homes,
                                                ProfileUse use = ProfileUse::Bookmarks);

// The profile in `folder`: Firefox's when it holds places.sqlite (for the start page
// also prefs.js), Chromium's when it holds Bookmarks (for the start page: Preferences).
// Throws Error naming the folder when it holds neither.
BrowserProfile profileInFolder(const std::string& folder, ProfileUse use = ProfileUse::Bookmarks);

// "Firefox: default-release (default)".
std::string describeProfile(const BrowserProfile& profile);

// The file the profile keeps its bookmarks in (places.sqlite or Bookmarks).
std::string storeOf(const BrowserProfile& profile);

// The profile's bookmarks as sections, with the active code page. Throws Error
// "Cannot import the browser profile <folder>: <why>", also when it makes more than
// `limits` allow (as a bookmark file import would). Links whose address would run
// code in the page go to `scripts` (scriptlinks.h), into the sections only when kept.
std::vector<ImportedSection> readBrowserProfile(const BrowserProfile& profile,
                                                ScriptLinks* scripts = nullptr,
                                                const BookmarkLimits& limits = {});

// Reads the whole profile, then merges it and rebuilds the catalogue's lists: a
// profile that cannot be read merges nothing.
void importBrowserProfile(const BrowserProfile& profile, CatalogueDocument& doc,
                          ScriptLinks* scripts = nullptr, const BookmarkLimits& limits = {});

}  // namespace mirel
