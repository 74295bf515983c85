#include "platform/codepage/storedtext.h"

#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "platform/error.h"

namespace mirel {

namespace {

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

bool isLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n' || c == kLineSeparator || c == kParagraphSeparator;
}

// Whether the encoder writes `c` as a reference, so showing may turn it back. Line
// breaks never are (they become spaces): shown, one would not come back.
bool isReferenced(char32_t c, TextUnit unit, const CodePage& cp) {
    if (c == U'|') return unit == TextUnit::Field;
    if (c < 0x80 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c == kLineSeparator || c == kParagraphSeparator) return false;
    return !cp.canHold(c);
}

void appendCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()),
                          static_cast<std::size_t>(s.length()));
}

std::string storedFromUtf16(std::u16string_view text, TextUnit unit, const CodePage& cp) {
    // One conversion of the whole text: a code page with shift states (ISO-2022 and
    // the like) only reads back what was written in one piece.
    std::u16string prepared;
    prepared.reserve(text.size());
    for (const char16_t c : text) {
        if (isLineBreak(c))
            prepared += u' ';
        else if (c == u'|' && unit == TextUnit::Field)
            prepared += u"&#124;";
        else
            prepared += c;
    }
    return cp.fromUtf16WithReferences(prepared);
}

std::string storedFromUtf8(std::string_view utf8, TextUnit unit, const CodePage& cp) {
    return storedFromUtf16(utf16FromUtf8(utf8), unit, cp);
}

std::u16string shownFromStored(std::string_view bytes, TextUnit unit, const CodePage& cp) {
    std::u16string text = cp.toUtf16(bytes);
    if (bytes.find("&#") == std::string_view::npos) return text;
    std::u16string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (text[i] == u'&' && i + 2 < n && text[i + 1] == u'#' && text[i + 2] >= u'1' &&
            text[i + 2] <= u'9') {
            // At most seven digits: U+10FFFF is 1114111.
            std::size_t j = i + 2;
            char32_t value = 0;
            while (j < n && j - (i + 2) < 7 && text[j] >= u'0' && text[j] <= u'9')
                value = value * 10 + static_cast<char32_t>(text[j++] - u'0');
            if (j < n && text[j] == u';' && isReferenced(value, unit, cp)) {
                appendCodePoint(out, value);
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string utf8FromStored(std::string_view bytes, TextUnit unit, const CodePage& cp) {
    const std::u16string shown = shownFromStored(bytes, unit, cp);
    std::string out;
    icu::UnicodeString(false, shown.data(), static_cast<int32_t>(shown.size())).toUTF8String(out);
    return out;
}

std::string storablePath(std::string_view path, std::string_view store, const CodePage& cp) {
    // A stored text is one line: a line break would come back as a space, another path.
    if (path.find_first_of("\r\n") != std::string_view::npos)
        throw Error("The path " + std::string(path) + " cannot be stored in " + std::string(store) +
                    ": it holds a line break");
    std::string stored = cp.fromFileName(path);
    if (cp.toFileName(stored) == path) return stored;
    throw Error("The path " + std::string(path) + " cannot be stored in " + std::string(store) +
                ": its code page " + cp.name() + " cannot hold every character of it");
}

bool isUtf8(std::string_view bytes) {
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), &err);
    return err != U_INVALID_CHAR_FOUND && err != U_ILLEGAL_CHAR_FOUND;
}

}  // namespace mirel
