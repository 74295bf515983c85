#include "platform/codepage/outsidetext.h"

#include <cstdint>

namespace mirel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a browser drops at either end of an address: C0 controls and space.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }
// What a browser drops anywhere in an address.
bool isTabOrLineBreak(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// "&#124;" or "&#N;" for a character beyond ASCII, as stored text holds them: a
// browser reads neither as part of a scheme, nor drops it as a blank.
bool isStoredReference(std::string_view s, std::size_t at) {
    std::size_t i = at + 2;
    if (s.compare(at, 2, "&#") != 0 || i >= s.size() || s[i] < '1' || s[i] > '9') return false;
    std::uint32_t value = 0;
    for (; i < s.size() && i - at < 9 && isDigit(s[i]); ++i)
        value = value * 10 + static_cast<std::uint32_t>(s[i] - '0');
    return i < s.size() && s[i] == ';' && (value == '|' || (value >= 0x80 && value <= 0x10FFFF));
}

// The address as a browser reads it: ends trimmed, tabs and line breaks gone.
std::string cleanAddress(std::string_view a) {
    while (!a.empty() && isBlankOrControl(a.front())) a.remove_prefix(1);
    while (!a.empty() && isBlankOrControl(a.back())) a.remove_suffix(1);
    std::string out;
    out.reserve(a.size());
    for (const char c : a)
        if (!isTabOrLineBreak(c)) out += c;
    return out;
}

}  // namespace

std::u16string escapeOutsideUnicode(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            case u'&':
                out += u"&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::u16string unescapeOutsideUnicode(std::u16string_view text) {
    static constexpr struct {
        std::u16string_view ref;
        char16_t c;
    } kRefs[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&amp;", u'&'}};
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == u'&') {
            for (const auto& r : kRefs) {
                if (text.substr(i, r.ref.size()) == r.ref) {
                    out += r.c;
                    i += r.ref.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string storedFromOutside(std::u16string_view text, TextUnit unit, const CodePage& cp) {
    return storedFromUtf16(escapeOutsideUnicode(text), unit, cp);
}

std::string outsideAddress(std::string_view stored) {
    const std::string a = cleanAddress(stored);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(a.size());
    bool inScheme = true;  // before the first ":", "/", "?" or "#"
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == ':' || c == '/' || c == '?' || c == '#') inScheme = false;
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else if (c == '&' && inScheme && a.compare(i, 5, "&amp;") != 0 &&
                   !isStoredReference(a, i)) {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string storedFromOutsideAddress(std::u16string_view address, const CodePage& cp) {
    std::u16string kept;
    kept.reserve(address.size());
    for (const char16_t c : address)
        if (c != u'\t' && c != u'\n' && c != u'\r') kept += c;
    return outsideAddress(storedFromUtf16(kept, TextUnit::Field, cp));
}

namespace {

// The character a reference at `at` ("&...") stands for where a browser reads the
// page, and how many bytes it takes; 0 bytes when it is no reference. Numeric ones
// end at their last digit, with or without ";". Of the named ones only those that
// stand for a character a scheme may hold, or that a browser drops from an
// address, matter here: any other one reads as "&", which no scheme holds.
std::size_t readReference(std::string_view s, std::size_t at, char32_t& code) {
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == '#') {
        ++i;
        const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
        if (hex) ++i;
        const std::size_t first = i;
        std::uint32_t value = 0;
        for (; i < s.size() && (hex ? isHexDigit(s[i]) : isDigit(s[i])); ++i) {
            const char c = s[i];
            const std::uint32_t d = isDigit(c) ? static_cast<std::uint32_t>(c - '0')
                                    : (c >= 'a' && c <= 'f')
                                        ? static_cast<std::uint32_t>(c - 'a' + 10)
                                        : static_cast<std::uint32_t>(c - 'A' + 10);
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + d;
        }
        if (i == first) return 0;
        if (i < s.size() && s[i] == ';') ++i;
        // NUL and what lies beyond Unicode read as U+FFFD, no part of a scheme.
        code = value == 0 || value > 0x10FFFF ? 0xFFFD : value;
        return i - at;
    }
    static constexpr struct {
        std::string_view name;
        char32_t code;
    } kNamed[] = {
        {"Tab;", U'\t'}, {"NewLine;", U'\n'}, {"colon;", U':'}, {"period;", U'.'}, {"plus;", U'+'}};
    for (const auto& n : kNamed)
        if (s.compare(i, n.name.size(), n.name) == 0) {
            code = n.code;
            return 1 + n.name.size();
        }
    return 0;
}

bool isSchemeChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool runsCode(std::string_view address) {
    // The scheme as a browser finds it in the page's href: references decoded, then
    // blanks and controls dropped (a browser drops them at either end and tabs and
    // line breaks anywhere; dropped anywhere here, so that no spelling slips by),
    // letters in any case.
    std::string scheme;
    for (std::size_t i = 0; i < address.size();) {
        char32_t c = static_cast<unsigned char>(address[i]);
        std::size_t n = 1;
        if (c == '&') {
            const std::size_t ref = readReference(address, i, c);
            if (ref) n = ref;
        }
        i += n;
        if (c <= 0x20 || c == 0x7F) continue;
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        if (c == ':') return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
        if (!isSchemeChar(c) || scheme.size() == 10) return false;
        scheme += static_cast<char>(c);
    }
    return false;
}

bool startsCharacterReference(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '&') return false;
    std::size_t i = at + 1;
    // Long enough for every named reference and every code point, short enough that
    // a stray "&" never scans a whole line.
    constexpr std::size_t kLongest = 32;
    if (i < text.size() && text[i] == '#') {
        ++i;
        bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const std::size_t first = i;
        while (i < text.size() && i - at < kLongest &&
               (hex ? isHexDigit(text[i]) : isDigit(text[i])))
            ++i;
        return i > first && i < text.size() && text[i] == ';';
    }
    if (i >= text.size() || !isLetter(text[i])) return false;
    while (i < text.size() && i - at < kLongest && (isLetter(text[i]) || isDigit(text[i]))) ++i;
    return i < text.size() && text[i] == ';';
}

std::string escapeOutsideText(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        switch (const char c = stored[i]) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '&':
                if (startsCharacterReference(stored, i))
                    out += c;
                else
                    out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string unescapeOutsideText(std::string_view stored) {
    static constexpr struct {
        std::string_view ref;
        char c;
    } kRefs[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size();) {
        bool replaced = false;
        if (stored[i] == '&') {
            for (const auto& r : kRefs) {
                if (stored.substr(i, r.ref.size()) == r.ref) {
                    out += r.c;
                    i += r.ref.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += stored[i++];
    }
    return out;
}

}  // namespace mirel
