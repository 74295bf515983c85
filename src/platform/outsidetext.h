#pragma once
// Text from outside (web pages through the browser or the bus, browsers' bookmark
// files and profiles, Favorites names, the clipboard) is stored so that the page
// shows it as text and never as markup: the start page is opened every day from
// file://, so a title from a web page must not become an element or an attribute
// there. What the user types and Mirel's own exchange files are stored as they are.
#include <string>
#include <string_view>

namespace mirel {

// Stored bytes of outside text, made safe for the page: "<", ">" and '"' become
// "&lt;", "&gt;" and "&quot;", and "&" becomes "&amp;" unless it already starts a
// character reference ("&#233;", "&#xE9;", "&eacute;"), which the page shows as its
// character. Works on the stored bytes of any accepted code page: those bytes are
// always their ASCII characters there.
std::string escapeOutsideText(std::string_view stored);

// The reverse, for writing text out where it is no markup (file names): exactly
// "&lt;", "&gt;", "&quot;" and "&amp;" become their characters; every other
// reference stays as it is.
std::string unescapeOutsideText(std::string_view stored);

// Whether `text` at `at` ("&...") starts a character reference: "&#" decimal digits
// ";", "&#x" hexadecimal digits ";", or "&" a letter, letters and digits, ";".
bool startsCharacterReference(std::string_view text, std::size_t at);

}  // namespace mirel
