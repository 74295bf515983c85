/*
 * Finds the icon links in a page's head and picks the few to try. iconLinks() walks the text from
 * one "<" to the next; readTag() reads a tag, decodes its attribute values and tells where it
 * ends, which is where the walk goes on. iconCandidates() then scores the links, a lower score
 * being better, and sorts them. Markup left open raises no error: it runs to the end of the text
 * or ends the walk.
 */
#include "linkcheck/iconlinks.h"

#include <algorithm>

namespace mirel {

namespace {

constexpr std::size_t kMostLinks = 32;
constexpr std::size_t kMostCandidates = 3;

// Changes ASCII letters alone, whatever the locale, so the bytes of a UTF-8 sequence pass through
// as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Digits count too, for tag names such as "h1".
bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

// Where `what` (in small letters) stands in `s` from `from` on, in any letter case.
std::size_t findNoCase(std::string_view s, std::string_view what, std::size_t from) {
    // The bound keeps s[at + i] inside the text; a `from` too near the end finds nothing.
    for (std::size_t at = from; at + what.size() <= s.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; same && i < what.size(); ++i) same = lower(s[at + i]) == what[i];
        if (same) return at;
    }
    return std::string_view::npos;
}

// The references a value may hold: &amp; &lt; &gt; &quot; &apos; and &#N; &#xH; of
// ASCII characters; any other "&" stays.
std::string decoded(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '&') {
            out += v[i];
            continue;
        }
        const std::size_t semi = v.find(';', i);
        // At most seven characters may stand between "&" and ";", so an "&" in a query is not
        // paired with some far semicolon.
        if (semi == std::string_view::npos || semi - i > 8) {
            out += '&';
            continue;
        }
        const std::string name = lowered(v.substr(i + 1, semi - i - 1));
        char c = 0;
        if (name == "amp")
            c = '&';
        else if (name == "lt")
            c = '<';
        else if (name == "gt")
            c = '>';
        else if (name == "quot")
            c = '"';
        else if (name == "apos")
            c = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            unsigned n = 0;
            // "#" or "#x" without a digit is no reference.
            bool ok = name.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; ok && k < name.size(); ++k) {
                const char d = name[k];
                const int digit = d >= '0' && d <= '9'          ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                                                : -1;
                // The limit is tested before n grows, so n stays far below overflow. A bad digit
                // (-1) spoils n, but `ok` is false by then and n is not used.
                ok = digit >= 0 && n < 0x10000;
                n = n * (hex ? 16 : 10) + static_cast<unsigned>(digit);
            }
            // "&#x41;" gives 4 * 16 + 1 = 65, an "A". For zero and for 128 and above c stays 0,
            // which below means that the "&" is kept as text.
            if (ok && n > 0 && n < 0x80) c = static_cast<char>(n);
        }
        if (c == 0) {
            out += '&';
            continue;
        }
        out += c;
        // Goes on after the semicolon, so what was decoded is not decoded again: "&amp;lt;"
        // becomes "&lt;".
        i = semi;
    }
    return out;
}

struct Tag {
    std::string name;  // in small letters; "/head" for an end tag
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t end = 0;  // just after its ">", or the end of the text
};

// The tag whose "<" stands at `at`.
Tag readTag(std::string_view s, std::size_t at) {
    Tag t;
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == '/') t.name += s[i++];
    while (i < s.size() && letter(s[i])) t.name += lower(s[i++]);
    // Each round reads one attribute and takes at least one character, so the loop ends on any
    // input.
    for (;;) {
        while (i < s.size() && (space(s[i]) || s[i] == '/')) ++i;
        if (i >= s.size()) break;
        if (s[i] == '>') {
            ++i;
            break;
        }
        std::string name;
        while (i < s.size() && !space(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/')
            name += lower(s[i++]);
        if (name.empty()) name += s[i++];  // a stray "=" starts a name
        while (i < s.size() && space(s[i])) ++i;
        std::string value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && space(s[i])) ++i;
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                const char quote = s[i++];
                const std::size_t close = s.find(quote, i);
                // A quote that is never closed takes the rest of the text as the value.
                const std::size_t stop = close == std::string_view::npos ? s.size() : close;
                value = decoded(s.substr(i, stop - i));
                i = close == std::string_view::npos ? s.size() : close + 1;
            } else {
                // A "/" does not end an unquoted value, so href=/favicon.ico is read whole.
                const std::size_t from = i;
                while (i < s.size() && !space(s[i]) && s[i] != '>') ++i;
                value = decoded(s.substr(from, i - from));
            }
        }
        // Attributes past the sixteenth are still read, so that `end` is right, but not kept.
        if (t.attributes.size() < 16) t.attributes.emplace_back(std::move(name), std::move(value));
    }
    t.end = i;
    return t;
}

// Compares whole words in any letter case: "SHORTCUT ICON" holds it, "apple-touch-icon" does not.
bool relHoldsIcon(std::string_view rel) {
    std::size_t i = 0;
    while (i < rel.size()) {
        while (i < rel.size() && space(rel[i])) ++i;
        const std::size_t from = i;
        while (i < rel.size() && !space(rel[i])) ++i;
        if (lowered(rel.substr(from, i - from)) == "icon") return true;
    }
    return false;
}

// How far the link's size is from 32 pixels, for the order (a smaller size counts
// twice as far, one below 16 not at all); 1000 for none.
int sizeScore(std::string_view sizes) {
    // Only the width is read, at most five digits, so n cannot overflow. "16x16 48x48" scores 2 *
    // (32 - 16) = 32 and 48 - 32 = 16, and the better 16 is returned; "any" leaves 1000.
    int best = 1000;
    std::size_t i = 0;
    while (i < sizes.size()) {
        while (i < sizes.size() && space(sizes[i])) ++i;
        const std::size_t from = i;
        while (i < sizes.size() && !space(sizes[i])) ++i;
        const std::string_view token = sizes.substr(from, i - from);  // "32x32", "any"
        int n = 0;
        std::size_t k = 0;
        for (; k < token.size() && k < 5 && token[k] >= '0' && token[k] <= '9'; ++k)
            n = n * 10 + (token[k] - '0');
        if (k > 0 && n >= 16) best = std::min(best, n >= 32 ? n - 32 : 2 * (32 - n));
    }
    return best;
}

}  // namespace

std::vector<IconLink> iconLinks(std::string_view html) {
    std::vector<IconLink> out;
    std::size_t at = 0;
    while (out.size() < kMostLinks) {
        at = html.find('<', at);
        if (at == std::string_view::npos) break;
        if (html.substr(at, 4) == "<!--") {
            const std::size_t close = html.find("-->", at + 4);
            if (close == std::string_view::npos) break;
            at = close + 3;
            continue;
        }
        const Tag t = readTag(html, at);
        at = t.end;
        if (t.name == "body" || t.name == "/head") break;
        if (t.name == "script" || t.name == "style" || t.name == "title" || t.name == "textarea") {
            // The walk goes on at the end tag itself, which the next round reads as a tag named
            // "/script" or the like and passes over.
            const std::size_t close = findNoCase(html, "</" + t.name, at);
            if (close == std::string_view::npos) break;
            at = close;
            continue;
        }
        if (t.name != "link") continue;
        IconLink link;
        bool icon = false;
        for (const auto& [name, value] : t.attributes) {
            if (name == "rel")
                icon = relHoldsIcon(value);
            else if (name == "href" && link.href.empty())
                link.href = value;
            else if (name == "sizes")
                link.sizes = value;
            else if (name == "type")
                link.type = lowered(value);
        }
        if (icon && !link.href.empty()) out.push_back(std::move(link));
    }
    return out;
}

std::vector<std::string> iconCandidates(const std::vector<IconLink>& links) {
    std::vector<std::pair<int, std::size_t>> order;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const IconLink& l = links[i];
        const std::string href = lowered(l.href);
        // Without its query and fragment, "/a.svg?v=2" is still seen to end in ".svg".
        const std::string path = href.substr(0, href.find_first_of("?#"));
        if (l.type.find("svg") != std::string::npos ||
            (path.size() >= 4 && path.substr(path.size() - 4) == ".svg"))
            continue;
        // 500 puts a link without sizes behind one of 512 pixels (480) and before one that says
        // "any" (1000).
        const int score = l.sizes.empty() ? 500 : sizeScore(l.sizes);
        order.emplace_back(score, i);
    }
    // The sort has to be stable: links of equal score stay in page order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [score, i] : order) {
        if (out.size() == kMostCandidates) break;
        // A repeated href takes up none of the few places.
        if (std::find(out.begin(), out.end(), links[i].href) == out.end())
            out.push_back(links[i].href);
    }
    return out;
}

}  // namespace mirel
