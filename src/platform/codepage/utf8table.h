#pragma once
// Stored text shown as UTF-8 in bulk (the command line's answers): for a single-byte
// code page through a table of the bytes (the 128 above ASCII worked out once) instead of
// a conversion per field; the same bytes as utf8FromStored.
#include <array>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace mirel {

class Utf8Table {
public:
    explicit Utf8Table(const CodePage& cp = CodePage::active());
    // Appends utf8FromStored(stored, TextUnit::Field, cp) to `out`.
    void appendField(std::string_view stored, std::string& out) const;
    // The same into `out`, which has room for 4 bytes per stored byte; gives the end
    // of what was written, or null when the field needs the full conversion (then
    // nothing was written). `tab` tells whether the field holds a tab.
    char* writeField(std::string_view stored, char* out, bool& tab) const;

private:
    const CodePage& cp_;
    bool table_ = false;
    struct Char {
        std::array<char, 4> bytes{};
        unsigned char size = 0;
    };
    std::array<Char, 256> chars_{};  // ASCII as itself
};

}  // namespace mirel
