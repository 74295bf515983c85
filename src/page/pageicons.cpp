/*
 * Turns a folder of small PNG files into the lines of one style element and gives each link the
 * class that picks its rule there. The constructor does all the file reading, once; after that
 * classOf works from memory, going from address to host, from host to stem and from stem to the
 * kept icons, and remembers the answer for each host. File names and class names are both built
 * from the result of iconStem, so an icon is found only if its file was named by the same rule.
 * Anything that is not a usable icon is passed over without an error.
 */
#include "page/pageicons.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/text.h"

namespace mirel {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// Capitals are refused on purpose: iconHost has already lowered its text, and a capital in a file
// name means that iconStem did not make it.
bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The authority of an http or https address ("user@Host:8080"), or nothing.
std::string_view authorityOf(std::string_view a) {
    a = spaceTrim(a);
    std::size_t scheme = 0;
    // At most one prefix can match, as the fifth character is ":" in one and "s" in the other.
    // `scheme` becomes the length to cut, 7 or 8, and 0 means neither.
    for (std::string_view s : {std::string_view("http://"), std::string_view("https://")})
        if (a.size() >= s.size() && equalsAsciiNoCase(a.substr(0, s.size()), s)) scheme = s.size();
    if (scheme == 0) return {};
    a.remove_prefix(scheme);
    // A backslash ends the authority too, because browsers read it as "/" in web addresses. When
    // none of the four characters occurs, the whole rest is taken.
    return a.substr(0, a.find_first_of("/?#\\"));
}

// Whole groups of three bytes become four digits each; a rest of one or two bytes is padded with
// "=" to four. The single byte "M" (0x4D) gives 19 and 16, so "TQ==".
std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four digits for each group begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A kept icon's bytes: a PNG file of at most kMaxIconFile bytes; empty otherwise.
std::string pngFile(const std::string& path) {
    // The size is tested before the read, so a huge file is never loaded, and S_ISREG keeps out
    // pipes, whose reading could block.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxIconFile)
        return {};
    try {
        std::string bytes = readFileBytes(path);
        return startsWith(bytes, "\x89PNG\r\n\x1a\n") ? bytes : std::string();
    } catch (const Error&) {
        return {};
    }
}

const char* const kLook[] = {
    // An icon to the left of its link, a badge of the host's first letter where none
    // was found.
    "a.ico {padding-left: 22px; background-repeat: no-repeat; background-position: 0 50%; "
    "background-size: 16px 16px}",
    "a.icb::before {content: \"\\2022\"; display: inline-block; width: 16px; height: 16px; "
    "margin-right: 6px; border-radius: 3px; background: #5f6b7a; color: #ffffff; "
    "font: bold 11px/16px sans-serif; text-align: center; text-decoration: none; "
    "vertical-align: -2px}",
};

}  // namespace

std::string iconHost(std::string_view storedAddress) {
    std::string_view authority = authorityOf(storedAddress);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::size_t hostEnd = authority.size();
    // An IPv6 host has colons of its own, so its end is the "]" and not the first colon. Without a
    // "]" the whole text counts as host.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        hostEnd = close == std::string_view::npos ? authority.size() : close + 1;
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        hostEnd = colon;
    }
    std::string_view host = authority.substr(0, hostEnd);
    while (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty()) return {};
    std::string out;
    for (char c : host) out += lower(c);
    // Cut at hostEnd, which still counts the dots removed from `host`, so the port begins at its
    // colon. A colon with nothing after it is dropped; a written port is kept even if it is the
    // default, so "example.org:80" and "example.org" are two hosts.
    std::string_view port = authority.substr(hostEnd);
    if (port.size() > 1 && port[0] == ':') out += port;
    return out;
}

// "_" is itself escaped, as "_5f", so an underscore in the result always starts an escape and two
// hosts cannot meet in one stem. "example.org:8080" becomes "example_2eorg_3a8080".
std::string iconStem(std::string_view host) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : host) {
        if (alnum(c) || c == '-') {
            out += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += '_';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::string iconFolder(const std::string& programFolder) {
    return (programFolder.empty() || programFolder.back() == '/' ? programFolder
                                                                 : programFolder + "/") +
           "icons/";
}

// Adds no separator, so `folder` has to end in "/", as the result of iconFolder does.
std::string iconFile(const std::string& folder, std::string_view stem, int size) {
    return folder + std::string(stem) + "-" + std::to_string(size) + ".png";
}

PageIcons::PageIcons(const std::string& folder) {
    style_.emplace_back("<style>");
    for (const char* l : kLook) style_.emplace_back(l);
    // The class carries the small letter, as classOf takes it from a lowered host, and the badge
    // shows the capital, 32 places lower in ASCII.
    for (char c = 'a'; c <= 'z'; ++c)
        style_.push_back(std::string("a.l-") + c + "::before {content: \"" +
                         static_cast<char>(c - 32) + "\"}");
    for (char c = '0'; c <= '9'; ++c)
        style_.push_back(std::string("a.l-") + c + "::before {content: \"" + c + "\"}");
    std::vector<std::string> names;
    try {
        for (const std::string& n : listMatching(folder, "*-16.png")) names.push_back(n);
    } catch (const Error&) {
        // No icons kept yet: every host gets its badge.
    }
    std::sort(names.begin(), names.end());  // the same page wherever it is written
    for (const std::string& name : names) {
        // Seven is the length of "-16.png": "example_2eorg-16.png" leaves "example_2eorg".
        const std::string stem = name.substr(0, name.size() - 7);
        bool named = !stem.empty();
        // The stem is written unescaped into a CSS selector below, so a file with any other
        // character in its name is skipped; it could break the rule or add text to the style
        // sheet.
        for (char c : stem) named = named && (alnum(c) || c == '-' || c == '_');
        if (!named) continue;
        const std::string small = pngFile(iconFile(folder, stem, 16));
        const std::string large = pngFile(iconFile(folder, stem, 32));
        // Both sizes are needed, since the second rule names both; a host with only one gets the
        // badge.
        if (small.empty() || large.empty()) continue;
        kept_[stem] = true;
        // Two rules a host, read best whole; the icons' base64 costs far more.
        // NOLINTBEGIN(performance-inefficient-string-concatenation)
        const std::string url1 = "url(data:image/png;base64," + base64(small) + ")";
        const std::string url2 = "url(data:image/png;base64," + base64(large) + ")";
        // Browsers without image-set() keep the first.
        style_.push_back("a.i-" + stem + " {background-image: " + url1 + "}");
        // Has to follow the plain rule: both weigh the same, so the later one wins wherever
        // image-set() is understood.
        style_.push_back("a.i-" + stem + " {background-image: image-set(" + url1 + " 1x, " + url2 +
                         " 2x)}");
        // NOLINTEND(performance-inefficient-string-concatenation)
    }
    style_.emplace_back("</style>");
}

// The reference stays good as more hosts are added, because unordered_map does not move its
// elements when it grows and nothing is erased here. A call may add to the map, so two threads
// must not share one object without a lock.
const std::string& PageIcons::classOf(std::string_view storedAddress) {
    static const std::string none;
    std::string host = iconHost(storedAddress);
    if (host.empty()) return none;
    auto found = class_.find(host);
    if (found != class_.end()) return found->second;
    const std::string stem = iconStem(host);
    std::string cls;
    if (kept_.count(stem)) {
        cls = "ico i-" + stem;
    } else {
        std::string_view name = host;
        if (name.size() > 4 && name.substr(0, 4) == "www.") name.remove_prefix(4);
        // A host that starts with another character, such as "[::1]", gets the bare class and so
        // the default sign from kLook.
        cls = alnum(name[0]) ? std::string("icb l-") + name[0] : std::string("icb");
    }
    // `name` is a view into `host`, so `host` may be moved only now that `cls` is complete.
    return class_.emplace(std::move(host), std::move(cls)).first->second;
}

}  // namespace mirel
