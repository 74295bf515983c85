/*
 * Trims, splits, upper-cases and compares byte strings without using the locale. The trimming and
 * splitting functions return views into their argument, so the caller's bytes must outlive the
 * results. Letter case is changed for a to z alone, which leaves code-page bytes above 127 as they
 * are.
 */
#include "platform/text.h"

namespace mirel {

std::string_view spaceTrim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

std::string_view blankTrim(std::string_view s) {
    // Without the cast, bytes 128..255 would be negative where char is signed, and would count as
    // blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string_view> words(std::string_view s, std::string_view seps) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t b = s.find_first_not_of(seps, i);
        if (b == std::string_view::npos) break;
        std::size_t e = s.find_first_of(seps, b);
        if (e == std::string_view::npos) e = s.size();
        out.push_back(s.substr(b, e - b));
        i = e;
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view s, char sep) {
    // The view of `sep` lives only for this call; the results point into `s`.
    return words(s, std::string_view(&sep, 1));
}

std::string_view field(std::string_view s, int n, char sep) {
    if (n < 1) return {};
    std::size_t i = 0;
    for (int k = 1;; ++k) {
        std::size_t b = s.find_first_not_of(sep, i);
        if (b == std::string_view::npos) return {};
        std::size_t e = s.find(sep, b);  // memchr: link lines are split for every page
        if (e == std::string_view::npos) e = s.size();
        if (k == n) return s.substr(b, e - b);
        // For "a||c" the first pass stops at index 1, and the second skips both bars and starts at
        // 3.
        i = e;
    }
}

static char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperAscii(c);
    return out;
}

bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    // substr() clips to the length of `s`, so a shorter `s` compares unequal instead of throwing.
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace mirel
