#pragma once
// Text between Unicode (the window, the bus, file names) and stored code-page bytes.
// Nothing is lost on the way in: a character the code page cannot hold is stored as
// an HTML numeric character reference ("&#233;"), which the page shows as the
// character, and a "|" inside one field is stored as "&#124;" so it never splits
// the line. Showing stored text turns exactly those references back, so stored ->
// shown -> stored gives the same bytes.
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace mirel {

// A whole line ("|" separates its fields) or one field ("|" is part of the value).
enum class TextUnit { Line, Field };

// Stored bytes from Unicode text: a line break becomes a space (every stored string
// is one line of a file), a character the code page cannot hold becomes "&#N;"
// (decimal, one per code point) and, for a field, "|" becomes "&#124;". Text the code
// page holds is converted as it is.
std::string storedFromUtf16(std::u16string_view text, TextUnit unit,
                            const CodePage& cp = CodePage::active());
std::string storedFromUtf8(std::string_view utf8, TextUnit unit,
                           const CodePage& cp = CodePage::active());

// Unicode text for showing stored bytes: only references in the form the encoder
// writes ("&#233;": decimal, no leading zeros) to characters the code page cannot
// hold become the characters, and for a field "&#124;" becomes "|". Anything else,
// a literal "&#65;" included, is shown as stored.
std::u16string shownFromStored(std::string_view bytes, TextUnit unit,
                               const CodePage& cp = CodePage::active());
std::string utf8FromStored(std::string_view bytes, TextUnit unit,
                           const CodePage& cp = CodePage::active());

// A file-system path for a store whose text is code-page bytes (the settings file):
// the path as stored text when it comes back from there as the very same bytes;
// otherwise (a character the code page lacks, a line break) throws Error naming the
// path and the store, so nothing is written and the path never changes on the way.
std::string storablePath(std::string_view path, std::string_view store,
                         const CodePage& cp = CodePage::active());

// UTF-8 as UTF-16; an ill-formed sequence reads as U+FFFD.
std::u16string utf16FromUtf8(std::string_view utf8);

// Whether the bytes are well-formed UTF-8 (a store that is UTF-8 can hold them).
bool isUtf8(std::string_view bytes);

}  // namespace mirel
