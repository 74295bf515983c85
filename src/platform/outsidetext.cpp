#include "platform/outsidetext.h"

namespace mirel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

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
