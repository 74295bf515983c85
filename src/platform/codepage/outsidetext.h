#pragma once
// Text from outside (web pages through the browser or the bus, browsers' bookmark
// files and profiles, Favorites names, the clipboard) is stored so that the page
// shows it as text and never as markup: the start page is opened every day from
// file://, so a title from a web page must not become an element or an attribute
// there. What the user types and Mirel's own exchange files are stored as they are.
#include <string>
#include <string_view>

#include "platform/codepage/storedtext.h"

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

// Outside text that is still Unicode, as it came (a browser's decoded text, a bus
// string, the clipboard): every "&", "<", ">" and '"' becomes its reference, so the
// page shows exactly that text, even one that reads like a reference ("&nbsp;" stays
// those six characters). Prefer this to escapeOutsideText wherever the text has not
// been stored yet: stored bytes cannot tell a literal "&#233;" from one the code page
// made.
std::u16string escapeOutsideUnicode(std::u16string_view text);
// The reverse: exactly "&lt;", "&gt;", "&quot;" and "&amp;" become their characters.
std::u16string unescapeOutsideUnicode(std::u16string_view text);
// escapeOutsideUnicode, then stored as storedFromUtf16 stores it.
std::string storedFromOutside(std::u16string_view text, TextUnit unit,
                              const CodePage& cp = CodePage::active());

// An address from outside, as stored bytes, made fit for the page, where it is
// written as an unquoted href and shown as link text when the link has no title:
// - blanks and control characters at either end are dropped, and tabs and line
//   breaks anywhere, as browsers read an address;
// - space, the other control characters, DEL, '"', "<", ">" and "`" become %XX, as a
//   browser sends them anyway, so the address can neither end its attribute nor
//   become markup;
// - a "&" before the first ":", "/", "?" or "#" becomes "&amp;", so no character
//   reference there can spell a scheme in the page; "&amp;" itself stays, and so do
//   "&#124;" and "&#N;" of a character beyond ASCII, which stored text holds for "|"
//   and for characters its code page lacks, and which no scheme can contain.
// Any other "&" stays, so a query keeps working in the window. Applied twice it
// changes nothing more.
std::string outsideAddress(std::string_view stored);
// An address from outside that is still Unicode: stored as one field, then made fit
// as outsideAddress says. Tabs and line breaks are dropped first, as browsers drop
// them, before storing could turn them into spaces.
std::string storedFromOutsideAddress(std::u16string_view address,
                                     const CodePage& cp = CodePage::active());

// Whether an address runs code where the page links to it: its scheme, read as the
// page's browser reads the href (character references decoded, blanks and controls
// dropped, any letter case), is javascript:, vbscript: or data:. An address made fit
// by outsideAddress never spells a scheme with a reference.
bool runsCode(std::string_view address);

// Whether `text` at `at` ("&...") starts a character reference: "&#" decimal digits
// ";", "&#x" hexadecimal digits ";", or "&" a letter, letters and digits, ";".
bool startsCharacterReference(std::string_view text, std::size_t at);

}  // namespace mirel
