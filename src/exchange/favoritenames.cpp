#include "exchange/favoritenames.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"

namespace mirel {

namespace {

// A character that a Windows file name cannot hold.
bool forbidden(unsigned char c) {
    return c < 32 ||
           std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// The characters a name on disk carries as references: the forbidden ones, the
// point that would start a name, and the "&" that would start such a reference.
bool referenced(unsigned value) {
    return (value >= 1 && value < 32) || value == '&' || value == '.' ||
           (value < 128 && forbidden(static_cast<unsigned char>(value)));
}

// The character of the reference "&#N;" at `at` (decimal, no leading zero) when it is
// one of those characters; its length goes to `length`. 0 when there is none.
char referenceAt(std::string_view s, std::size_t at, std::size_t& length) {
    if (s.substr(at, 2) != "&#") return 0;
    std::size_t i = at + 2;
    unsigned value = 0;
    while (i < s.size() && i - at < 5 && s[i] >= '0' && s[i] <= '9') {
        if (i == at + 2 && s[i] == '0') return 0;
        value = value * 10 + static_cast<unsigned>(s[i++] - '0');
    }
    if (i == at + 2 || i >= s.size() || s[i] != ';' || !referenced(value)) return 0;
    length = i + 1 - at;
    return static_cast<char>(value);
}

std::string reference(unsigned char c) { return "&#" + std::to_string(c) + ";"; }

// Stored text from a name on disk. UTF-8 names are converted to the code page, a
// character it cannot hold stored as a reference and a "|" as "&#124;" (one field);
// other bytes stay as they are where the code page gives them back unchanged. A line
// break, which would split the catalogue line, becomes a space.
std::string fromFileName(std::string_view name) {
    if (isUtf8(name)) return storedFromUtf8(name, TextUnit::Field);
    std::string out;
    for (char c : CodePage::active().fromFileName(name)) {
        if (c == '|')
            out += "&#124;";
        else
            out += c == '\r' || c == '\n' ? ' ' : c;
    }
    return out;
}

}  // namespace

std::string favoritesFileName(std::string_view stored) {
    const std::string text = unescapeOutsideText(stored);
    // The characters behind the references; "&#124;" is a "|" of the field.
    const std::string name = text.find("&#") == std::string::npos
                                 ? CodePage::active().toFileName(text)
                                 : utf8FromStored(text, TextUnit::Field);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        std::size_t length = 0;
        if (forbidden(c) || (i == 0 && c == '.') || (c == '&' && referenceAt(name, i, length)))
            out += reference(c);
        else
            out += name[i];
    }
    return out;
}

std::string storedFromFavoritesName(std::string_view name) {
    std::string decoded;
    decoded.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = 0;
        if (const char c = referenceAt(name, i, length)) {
            decoded += c;
            i += length;
        } else {
            decoded += name[i++];
        }
    }
    return escapeOutsideText(fromFileName(decoded));
}

}  // namespace mirel
