#include "exchange/browserprofiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "catalogue/document.h"
#include "exchange/chromiumbookmarks.h"
#include "exchange/firefoxplaces.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/profile.h"
#include "platform/text.h"

namespace mirel {

namespace {

constexpr const char* kPlaces = "places.sqlite";
constexpr const char* kBookmarks = "Bookmarks";
constexpr const char* kFirefoxPrefs = "prefs.js";
constexpr const char* kChromiumPrefs = "Preferences";

std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The section names of an INI file, in file order.
std::vector<std::string> sectionNames(const std::string& iniBytes) {
    std::vector<std::string> names;
    forEachLineView(iniBytes, [&names](std::string_view line) {
        line = blankTrim(line);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            names.emplace_back(blankTrim(line.substr(1, line.size() - 2)));
    });
    return names;
}

// Firefox's profiles listed in `folder`/profiles.ini, the default ones first.
void firefoxProfiles(const std::string& folder, ProfileUse use, std::vector<BrowserProfile>& out) {
    const Profile ini(joined(folder, "profiles.ini"));
    std::string bytes;
    try {
        if (!fileExists(ini.path())) return;
        bytes = readFileBytes(ini.path());
    } catch (const Error&) {
        return;
    }
    auto resolve = [&folder](const std::string& path, bool relative) {
        return withoutSlash(relative && (path.empty() || path.front() != '/') ? joined(folder, path)
                                                                              : path);
    };
    std::vector<std::string> installDefaults;
    std::vector<BrowserProfile> found;
    std::vector<bool> flagged;  // Default=1, the choice before per-install defaults
    for (const std::string& section : sectionNames(bytes)) {
        if (startsWith(asciiUpper(section), "INSTALL")) {
            const std::string d = ini.readString(section, "Default", "");
            if (!d.empty()) installDefaults.push_back(resolve(d, true));
            continue;
        }
        if (!startsWith(asciiUpper(section), "PROFILE")) continue;
        const std::string path = ini.readString(section, "Path", "");
        if (path.empty()) continue;
        BrowserProfile p;
        p.kind = BrowserKind::Firefox;
        p.browser = "Firefox";
        p.name = ini.readString(section, "Name", "");
        p.folder = resolve(path, ini.readString(section, "IsRelative", "1") == "1");
        if (use == ProfileUse::Bookmarks ? !fileExists(joined(p.folder, kPlaces))
                                         : !directoryExists(p.folder))
            continue;
        if (std::any_of(found.begin(), found.end(),
                        [&p](const BrowserProfile& q) { return q.folder == p.folder; }))
            continue;
        flagged.push_back(ini.readString(section, "Default", "0") == "1");
        found.push_back(std::move(p));
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i].isDefault = installDefaults.empty()
                                 ? bool(flagged[i])
                                 : std::find(installDefaults.begin(), installDefaults.end(),
                                             found[i].folder) != installDefaults.end();
    std::stable_partition(found.begin(), found.end(),
                          [](const BrowserProfile& p) { return p.isDefault; });
    for (BrowserProfile& p : found)
        if (std::none_of(out.begin(), out.end(),
                         [&p](const BrowserProfile& q) { return q.folder == p.folder; }))
            out.push_back(std::move(p));
}

// The profile folders of Chromium or Google Chrome under `folder` that hold bookmarks
// (or preferences).
void chromiumProfiles(const std::string& folder, const char* browser, ProfileUse use,
                      std::vector<BrowserProfile>& out) {
    const char* marker = use == ProfileUse::Bookmarks ? kBookmarks : kChromiumPrefs;
    std::string localState;
    try {
        if (fileExists(joined(folder, "Local State")))
            localState = readFileBytes(joined(folder, "Local State"));
    } catch (const Error&) {
        // Names are a nicety; the folders are listed all the same.
    }
    std::vector<BrowserProfile> found;
    for (const DirEntry& e : listDir(folder)) {
        const std::string path = joined(folder, e.name);
        if (!e.isDir || !fileExists(joined(path, marker))) continue;
        BrowserProfile p;
        p.kind = BrowserKind::Chromium;
        p.browser = browser;
        p.folder = path;
        p.name = localState.empty() ? std::string() : chromiumProfileName(localState, e.name);
        if (p.name.empty()) p.name = e.name;
        p.isDefault = e.name == "Default";
        found.push_back(std::move(p));
    }
    std::sort(found.begin(), found.end(), [](const BrowserProfile& a, const BrowserProfile& b) {
        if (a.isDefault != b.isDefault) return a.isDefault;
        return fileNameOf(a.folder) < fileNameOf(b.folder);
    });
    for (BrowserProfile& p : found) out.push_back(std::move(p));
}

// What a name in a profile folder is when it is no regular file: a device or a pipe
// named where a store should be is never read. Empty for a regular file or none.
std::string notAFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISFIFO(st.st_mode)) return "a pipe (FIFO)";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "no regular file";
}

}  // namespace

BrowserHomes BrowserHomes::current() {
    const std::string home = homeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return {home, config && config[0] == '/' ? withoutSlash(config) : home + "/.config"};
}

std::vector<BrowserProfile> findBrowserProfiles(const BrowserHomes& homes, ProfileUse use) {
    std::vector<BrowserProfile> out;
    firefoxProfiles(joined(homes.home, ".mozilla/firefox"), use, out);
    firefoxProfiles(joined(homes.config, "mozilla/firefox"), use, out);
    chromiumProfiles(joined(homes.config, "chromium"), "Chromium", use, out);
    chromiumProfiles(joined(homes.config, "google-chrome"), "Google Chrome", use, out);
    return out;
}

BrowserProfile profileInFolder(const std::string& folder, ProfileUse use) {
    const bool start = use == ProfileUse::StartPage;
    BrowserProfile p;
    p.folder = withoutSlash(folder);
    if (!directoryExists(p.folder)) throw Error("Cannot open folder " + p.folder);
    p.name = fileNameOf(p.folder);
    if (fileExists(joined(p.folder, kPlaces)) ||
        (start && fileExists(joined(p.folder, kFirefoxPrefs)))) {
        p.kind = BrowserKind::Firefox;
        p.browser = "Firefox";
        return p;
    }
    if (fileExists(joined(p.folder, start ? kChromiumPrefs : kBookmarks))) {
        p.kind = BrowserKind::Chromium;
        const bool chrome = p.folder.find("/google-chrome/") != std::string::npos;
        p.browser = chrome ? "Google Chrome" : "Chromium";
        return p;
    }
    for (const char* store :
         {start ? kFirefoxPrefs : kPlaces, start ? kChromiumPrefs : kBookmarks}) {
        const std::string path = joined(p.folder, store);
        const std::string kind = notAFile(path);
        if (!kind.empty()) {
            std::string why = path;
            why += " is " + kind;
            why += ", not a file: a browser's ";
            why += start ? "preferences" : "bookmarks";
            why += " are never read from it";
            throw Error(why);
        }
    }
    throw Error(p.folder + " is no browser profile folder: it holds neither " +
                (start ? kFirefoxPrefs : kPlaces) + " (Firefox) nor " +
                (start ? kChromiumPrefs : kBookmarks) + " (Chromium, Google Chrome)");
}

std::string describeProfile(const BrowserProfile& profile) {
    std::string s = profile.browser.empty() ? std::string("Browser") : profile.browser;
    s += ": ";
    s += profile.name.empty() ? fileNameOf(profile.folder) : profile.name;
    if (profile.isDefault) s += " (default)";
    return s;
}

std::string storeOf(const BrowserProfile& profile) {
    return joined(profile.folder, profile.kind == BrowserKind::Firefox ? kPlaces : kBookmarks);
}

std::vector<ImportedSection> readBrowserProfile(const BrowserProfile& profile, ScriptLinks* scripts,
                                                const BookmarkLimits& limits) {
    const bool firefox = profile.kind == BrowserKind::Firefox;
    const std::string file = storeOf(profile);
    BrowserTreeBuilder builder(CodePage::active(),
                               firefox ? Door::FirefoxProfile : Door::ChromiumProfile, file,
                               scripts, limits);
    try {
        if (firefox) {
            readFirefoxPlaces(file, builder, limits);
        } else {
            const std::string kind = notAFile(file);
            if (!kind.empty()) throw Error(file + " is " + kind + ", not a file; it is not read");
            // Read a piece at a time: only the names and addresses are kept.
            std::ifstream in(file, std::ios::binary);
            if (!in) throw cannotOpen(file);
            parseChromiumBookmarks(in, file, builder, limits);
        }
    } catch (const Error& e) {
        throw Error("Cannot import the browser profile " + profile.folder + ": " + e.what());
    }
    return builder.take();
}

void importBrowserProfile(const BrowserProfile& profile, CatalogueDocument& doc,
                          ScriptLinks* scripts, const BookmarkLimits& limits) {
    mergeImported(readBrowserProfile(profile, scripts, limits), doc);
}

}  // namespace mirel
