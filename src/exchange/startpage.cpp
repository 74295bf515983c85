#include "exchange/startpage.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <nlohmann/json.hpp>

#include "platform/error.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

using nlohmann::ordered_json;

constexpr std::string_view kHomepage = "browser.startup.homepage";
constexpr std::string_view kStartupPage = "browser.startup.page";
constexpr std::string_view kOurComment =
    "// Mirel: the start page, as \"Set as start page\" set it";
// Browsers nest their files a few levels deep; a file nested deeper is no such file,
// and writing it back would recurse that deep.
constexpr int kMaxDepth = 200;
// A rule file of the system is small; a larger one is not read.
constexpr std::size_t kMaxRuleFile = 1024 * 1024;

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The bytes of a regular file; a device or a pipe where a file should be is never read.
std::string readRegular(const std::string& path) {
    if (!isRegularFile(path)) throw cannotOpen(path);
    return readFileBytes(path);
}

// Skips blanks and tabs from `at`.
std::size_t skipSpaces(std::string_view s, std::size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    return at;
}

// Whether `call` (e.g. "user_pref") followed by "(" and a quoted name of the two
// start-page preferences stands at `at` of `s`.
bool callOnStartPage(std::string_view s, std::size_t at, std::string_view call) {
    if (s.substr(at, call.size()) != call) return false;
    at = skipSpaces(s, at + call.size());
    if (at >= s.size() || s[at] != '(') return false;
    at = skipSpaces(s, at + 1);
    if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return false;
    const char quote = s[at++];
    for (std::string_view name : {kHomepage, kStartupPage})
        if (s.substr(at, name.size()) == name && at + name.size() < s.size() &&
            s[at + name.size()] == quote)
            return true;
    return false;
}

// A JavaScript string literal of `text`.
std::string jsString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            static const char* const hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

ordered_json parseJson(std::string_view text) {
    const auto deep = [](int depth, ordered_json::parse_event_t, ordered_json&) {
        if (depth > kMaxDepth) throw Error("it nests deeper than " + std::to_string(kMaxDepth));
        return true;
    };
    return ordered_json::parse(text.begin(), text.end(), deep);
}

// The rule file's text, or empty when there is none fit to read.
std::string ruleText(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxRuleFile)
        return {};
    try {
        return readFileBytes(path);
    } catch (const Error&) {
        return {};
    }
}

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && std::string_view(s).substr(s.size() - tail.size()) == tail;
}

// The first file of the folders whose name ends in one of `kinds` and whose text
// `decides`; empty when none does.
template <class Decides>
std::string firstRuleIn(const std::vector<std::string>& folders,
                        std::initializer_list<std::string_view> kinds, Decides decides) {
    for (const std::string& folder : folders) {
        std::vector<DirEntry> entries;
        try {
            entries = listDir(folder);
        } catch (const Error&) {
            continue;
        }
        for (const DirEntry& e : entries) {
            bool kind = false;
            for (std::string_view k : kinds) kind = kind || endsWith(e.name, k);
            if (!kind || e.isDir) continue;
            std::string path = joined(folder, e.name);
            if (decides(ruleText(path))) return path;
        }
    }
    return {};
}

// The file of a rule of the system that decides the profile's start page; empty when
// there is none.
std::string startPageRule(const BrowserProfile& profile, const BrowserPolicyPlaces& places) {
    if (profile.kind == BrowserKind::Chromium) {
        const bool chrome = profile.browser == "Google Chrome";
        return firstRuleIn(chrome ? places.chrome : places.chromium, {".json"},
                           [](const std::string& t) { return chromiumPolicySetsStartPage(t); });
    }
    for (const std::string& file : places.firefoxPolicies)
        if (firefoxPolicyLocksStartPage(ruleText(file))) return file;
    return firstRuleIn(places.firefoxConfig, {".js", ".cfg"},
                       [](const std::string& t) { return locksFirefoxStartPage(t); });
}

}  // namespace

BrowserPolicyPlaces BrowserPolicyPlaces::system() {
    BrowserPolicyPlaces p;
    p.chromium = {"/etc/chromium/policies/managed"};
    p.chrome = {"/etc/opt/chrome/policies/managed"};
    for (const char* firefox : {"firefox-esr", "firefox"}) {
        const std::string name = firefox;
        p.firefoxPolicies.push_back("/etc/" + name + "/policies/policies.json");
        p.firefoxPolicies.push_back("/usr/lib/" + name + "/distribution/policies.json");
        p.firefoxConfig.push_back("/etc/" + name);
        p.firefoxConfig.push_back("/usr/lib/" + name);
    }
    return p;
}

std::string withFirefoxStartPage(std::string_view userJs, std::string_view url) {
    std::string out;
    out.reserve(userJs.size() + 200);
    bool crlf = false;  // the file's own lines end in CR LF
    for (std::size_t at = 0; at < userJs.size();) {
        std::size_t end = userJs.find('\n', at);
        end = end == std::string_view::npos ? userJs.size() : end + 1;
        const std::string_view line = userJs.substr(at, end - at);
        std::string_view text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
        if (!callOnStartPage(text, skipSpaces(text, 0), "user_pref") && text != kOurComment) {
            out += line;
            crlf = crlf || line.ends_with("\r\n");
        }
        at = end;
    }
    if (!out.empty() && out.back() != '\n') {
        crlf = crlf || out.back() == '\r';
        out += out.back() == '\r' ? "\n" : crlf ? "\r\n" : "\n";
    }
    const std::string_view eol = crlf ? "\r\n" : "\n";
    out += kOurComment;
    out += eol;
    out += "user_pref(\"" + std::string(kHomepage) + "\", " + jsString(url) + ");";
    out += eol;
    // 1: the home page.
    out += "user_pref(\"" + std::string(kStartupPage) + "\", 1);";
    out += eol;
    return out;
}

std::string withChromiumStartPage(std::string_view preferences, std::string_view url) {
    ordered_json prefs;
    try {
        prefs = parseJson(preferences);
    } catch (const ordered_json::exception& e) {
        const std::string what = e.what();
        const std::size_t tag = what.find("] ");
        throw Error("it is no JSON file: " +
                    (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
    if (!prefs.is_object()) throw Error("it holds no JSON object");
    ordered_json& session = prefs["session"];
    if (!session.is_object()) session = ordered_json::object();
    // 4: the pages of startup_urls.
    session["restore_on_startup"] = 4;
    session["startup_urls"] = ordered_json::array({std::string(url)});
    prefs["homepage"] = std::string(url);
    prefs["homepage_is_newtabpage"] = false;
    return prefs.dump();
}

bool chromiumPolicySetsStartPage(std::string_view json) {
    try {
        const ordered_json policy = parseJson(json);
        if (!policy.is_object()) return false;
        for (const char* name : {"RestoreOnStartup", "RestoreOnStartupURLs", "HomepageLocation",
                                 "HomepageIsNewTabPage"})
            if (policy.contains(name)) return true;
    } catch (const std::exception&) {
    }
    return false;
}

bool firefoxPolicyLocksStartPage(std::string_view json) {
    try {
        const ordered_json file = parseJson(json);
        if (!file.is_object() || !file.contains("policies")) return false;
        const ordered_json& policies = file["policies"];
        if (!policies.is_object() || !policies.contains("Homepage")) return false;
        const ordered_json& home = policies["Homepage"];
        return home.is_object() && home.contains("Locked") && home["Locked"] == true;
    } catch (const std::exception&) {
    }
    return false;
}

bool locksFirefoxStartPage(std::string_view configText) {
    for (std::size_t at = configText.find("lockPref"); at != std::string_view::npos;
         at = configText.find("lockPref", at + 1))
        if (callOnStartPage(configText, at, "lockPref")) return true;
    return false;
}

bool chromiumRunning(const std::string& userDataFolder) {
    char target[PATH_MAX];
    const std::string lock = joined(userDataFolder, "SingletonLock");
    const ssize_t n = ::readlink(lock.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    const std::string text(target, static_cast<std::size_t>(n));
    const std::size_t dash = text.rfind('-');
    if (dash == std::string::npos) return true;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    if (text.substr(0, dash) != host) return true;
    long pid = 0;
    for (char c : text.substr(dash + 1)) {
        if (c < '0' || c > '9' || pid > 1 << 26) return true;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

StartPageOutcome setStartPage(const BrowserProfile& profile, std::string_view url,
                              const BrowserPolicyPlaces& places) {
    using Kind = StartPageOutcome::Kind;
    try {
        if (std::string rule = startPageRule(profile, places); !rule.empty())
            return {Kind::Overridden, rule};
        if (profile.kind == BrowserKind::Firefox) {
            const std::string path = joined(profile.folder, "user.js");
            const std::string old = fileExists(path) ? readRegular(path) : std::string();
            replaceFile(path, withFirefoxStartPage(old, url));
            return {Kind::Set, {}};
        }
        if (chromiumRunning(folderOf(profile.folder))) return {Kind::BrowserRunning, {}};
        const std::string path = joined(profile.folder, "Preferences");
        std::string updated;
        try {
            updated = withChromiumStartPage(readRegular(path), url);
        } catch (const Error& e) {
            const std::string what = e.what();
            throw Error(startsWith(what, "Cannot") ? what : "Cannot read " + path + ": " + what);
        }
        replaceFile(path, updated);
        return {Kind::Set, {}};
    } catch (const std::exception& e) {
        return {Kind::Failed, e.what()};
    }
}

}  // namespace mirel
