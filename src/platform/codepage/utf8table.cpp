#include "platform/codepage/utf8table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/codepage/storedtext.h"
#include "platform/files/linescan.h"

namespace mirel {

Utf8Table::Utf8Table(const CodePage& cp) : cp_(cp) {
    if (!cp.singleByte()) return;
    table_ = true;
    for (int b = 0; b < 0x80; ++b) {
        chars_[static_cast<std::size_t>(b)].bytes[0] = static_cast<char>(b);
        chars_[static_cast<std::size_t>(b)].size = 1;
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const std::string u =
            utf8FromStored(std::string(1, static_cast<char>(b)), TextUnit::Field, cp);
        if (u.size() > chars_[0].bytes.size()) {
            table_ = false;
            return;
        }
        Char& c = chars_[static_cast<std::size_t>(b)];
        std::copy(u.begin(), u.end(), c.bytes.begin());
        c.size = static_cast<unsigned char>(u.size());
    }
}

char* Utf8Table::writeField(std::string_view stored, char* out, bool& tab) const {
    if (!table_) return nullptr;
    // References are turned back by the full conversion; they are rare. One look for
    // "&" and tabs, sixteen bytes a step.
    tab = false;
    for (const char *p = stored.data(), *e = p + stored.size();
         (p = findAnyOf(p, e, '&', '\t', '\t')) < e; ++p) {
        if (*p == '\t')
            tab = true;
        else if (p + 1 < e && p[1] == '#')
            return nullptr;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
    const unsigned char* const end = p + stored.size();
    // Eight bytes a step: copied as they are where all are ASCII, else each through
    // the table, without a branch per byte.
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (!(word & 0x8080808080808080ull)) {
            std::memcpy(out, p, 8);
            out += 8;
            p += 8;
            continue;
        }
        for (const unsigned char* stop = p + 8; p < stop; ++p) {
            const Char& u = chars_[*p];
            std::memcpy(out, u.bytes.data(), 4);
            out += u.size;
        }
    }
    for (; p < end; ++p) {
        const Char& u = chars_[*p];
        std::memcpy(out, u.bytes.data(), 4);
        out += u.size;
    }
    return out;
}

void Utf8Table::appendField(std::string_view stored, std::string& out) const {
    const std::size_t at = out.size();
    out.resize(at + stored.size() * 4);  // a character of the BMP is at most 3 bytes
    bool tab = false;
    if (char* end = writeField(stored, out.data() + at, tab)) {
        out.resize(static_cast<std::size_t>(end - out.data()));
        return;
    }
    out.resize(at);
    out += utf8FromStored(stored, TextUnit::Field, cp_);
}

}  // namespace mirel
