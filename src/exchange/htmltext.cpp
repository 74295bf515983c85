#include "exchange/htmltext.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>

#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"
#include "platform/text.h"

namespace mirel {

namespace {

struct Entity {
    std::string_view name;
    char32_t code;
};
constexpr Entity kEntities[] = {
#include "exchange/htmlentities.inc"
};

constexpr char32_t kReplacement = 0xFFFD;

bool isPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

bool isScalar(char32_t c) { return c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The code point at i (a surrogate pair read as one); i moves past it.
char32_t nextCodePoint(std::u16string_view s, std::size_t& i) {
    char32_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
    return c;
}

// An entity or character reference at s[i] == '&': its code point and length, or
// length 0 when there is none (the "&" is then text). Numeric references need no
// ";" before a non-digit; names do.
std::size_t readReference(std::u16string_view s, std::size_t i, char32_t& code) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == u'#') {
        ++j;
        const bool hex = j < s.size() && (s[j] == u'x' || s[j] == u'X');
        if (hex) ++j;
        const std::size_t digits = j;
        std::uint64_t value = 0;
        for (; j < s.size(); ++j) {
            char16_t c = s[j];
            int d = c >= u'0' && c <= u'9'          ? c - u'0'
                    : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                    : -1;
            if (d < 0) break;
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
        }
        if (j == digits) return 0;
        if (j < s.size() && s[j] == u';') ++j;
        code = isScalar(static_cast<char32_t>(value)) && value <= 0x10FFFF
                   ? static_cast<char32_t>(value)
                   : kReplacement;
        return j - i;
    }
    std::string name;
    for (; j < s.size() && j - i <= 10; ++j) {
        char16_t c = s[j];
        if (c == u';') {
            code = htmlEntity(name);
            return code ? j + 1 - i : 0;
        }
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return 0;
        name.push_back(static_cast<char>(c));
    }
    return 0;
}

}  // namespace

char32_t htmlEntity(std::string_view name) {
    if (name == "apos") return U'\'';
    auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                               [](const Entity& e, std::string_view n) { return e.name < n; });
    return it != std::end(kEntities) && it->name == name ? it->code : 0;
}

BookmarkText::BookmarkText(const CodePage& stored) : stored_(stored) {
    std::string ascii;
    std::u16string wide;
    for (char c = 0x20; c < 0x7F; ++c) {
        ascii.push_back(c);
        wide.push_back(static_cast<char16_t>(c));
    }
    asciiSafe_ = stored_.fromUtf16(wide) == ascii && stored_.toUtf16(ascii) == wide;
}

BookmarkText::~BookmarkText() = default;

void BookmarkText::setSourceCharset(std::string_view name) {
    const std::string n(spaceTrim(name));
    if (equalsAsciiNoCase(n, "UTF-8") || equalsAsciiNoCase(n, "utf8")) {
        source_.reset();
        return;
    }
    try {
        source_ = std::make_unique<CodePage>(n);
    } catch (...) {
        source_.reset();  // not a charset we know: read it as UTF-8
    }
}

std::u16string BookmarkText::decode(std::u16string_view text, Kind kind) const {
    std::u16string out;
    out.reserve(text.size() + 8);
    auto put = [&out, kind](char32_t c) {
        // An address keeps its controls for storedFromOutsideAddress, which drops or
        // encodes them as a browser would.
        if (kind != Kind::Address && (c < 0x20 || c == 0x2028 || c == 0x2029))
            out.push_back(u' ');
        else
            appendUtf16(out, c);
    };
    const bool decodeEntities = kind != Kind::Plain;
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        std::size_t n = 0;
        if (decodeEntities && text[i] == u'&') n = readReference(text, i, code);
        if (n) {
            put(code);
            i += n;
        } else {
            char32_t c = nextCodePoint(text, i);
            put(c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
        }
    }
    return out;
}

std::u16string BookmarkText::sourceText(std::string_view html) const {
    if (source_) return source_->toUtf16(html);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(html.data(), static_cast<int32_t>(html.size())));
    return std::u16string(reinterpret_cast<const char16_t*>(u.getBuffer()),
                          static_cast<std::size_t>(u.length()));
}

std::string BookmarkText::toStored(std::string_view html) const {
    // Most titles are plain ASCII: no conversion needed.
    if (asciiSafe_ && std::all_of(html.begin(), html.end(), [](char c) {
            return isPlainAscii(static_cast<unsigned char>(c)) && c != '&' && c != '|' &&
                   c != '<' && c != '>' && c != '"';
        }))
        return std::string(html);
    return storedFromOutside(decode(sourceText(html), Kind::Outside), TextUnit::Field, stored_);
}

std::string BookmarkText::addressToStored(std::string_view html) const {
    // Nearly all addresses are plain ASCII that needs nothing but the check.
    if (asciiSafe_ && std::all_of(html.begin(), html.end(), [](char c) {
            return isPlainAscii(static_cast<unsigned char>(c)) && c != '&' && c != '|';
        }))
        return outsideAddress(html);
    return storedFromOutsideAddress(decode(sourceText(html), Kind::Address), stored_);
}

std::string BookmarkText::plainToStored(std::string_view utf8) const {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return storedFromUtf16(
        decode(std::u16string_view(reinterpret_cast<const char16_t*>(u.getBuffer()),
                                   static_cast<std::size_t>(u.length())),
               Kind::Plain),
        TextUnit::Field, stored_);
}

std::string BookmarkText::toHtml(std::string_view stored) const { return html(stored, true); }

std::string BookmarkText::addressToHtml(std::string_view stored) const {
    return html(stored, false);
}

std::string BookmarkText::html(std::string_view stored, bool outside) const {
    if (asciiSafe_ && std::all_of(stored.begin(), stored.end(), [](char c) {
            return isPlainAscii(static_cast<unsigned char>(c)) && c != '&' && c != '<' &&
                   c != '>' && c != '"';
        }))
        return std::string(stored);
    // Only a reference the import would have written becomes a character.
    std::u16string text = shownFromStored(stored, TextUnit::Field, stored_);
    if (outside) text = unescapeOutsideUnicode(text);
    std::string out;
    out.reserve(text.size() + 16);
    auto put = [&out](char32_t c) {
        switch (c) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            case U'"':
                out += "&quot;";
                break;
            default:
                appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
        }
    };
    for (std::size_t i = 0; i < text.size();) put(nextCodePoint(text, i));
    return out;
}

}  // namespace mirel
