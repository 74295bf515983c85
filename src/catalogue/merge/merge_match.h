#pragma once
// The inside of the catalogue merge: the three files cut into sections and lines (views
// into their bytes, one entry a line), and which section and line of a side is which
// of the base.
#include <cstdint>
#include <string_view>
#include <vector>

namespace mirel::merge {

// A catalogue file by its grammar, every line kept (blank ones too): section 0 holds
// the lines before the first header.
struct Doc {
    struct Sec {
        std::string_view header;             // the header line as it stands ("" for section 0)
        std::string_view entry;              // what stands between its brackets
        std::uint32_t first = 0, count = 0;  // its lines in `lines`
    };
    std::vector<std::string_view> lines;
    std::vector<std::uint32_t> secOf;  // the section of each line
    std::vector<Sec> secs;
    bool cut = false;       // a NUL byte ended the text
    std::size_t bytes = 0;  // the size of the text
};
Doc parseDoc(std::string_view bytes);

// What identifies a line within its section: a link's address, or the whole line of
// anything else (a blank line, a line without an address).
struct Key {
    std::string_view text;
    bool link = false;
    bool operator==(const Key&) const = default;
};
Key keyOf(std::string_view line);
std::uint64_t hashOf(const Key& key);

// Base against one side. -1: none (a section or line that the side added, or that it
// no longer has).
struct Match {
    std::vector<std::int32_t> secToBase, baseSecTo;
    std::vector<std::int32_t> lineToBase, baseLineTo;
};
// Sections by entry text (the n-th of one text with the n-th), then a section renamed
// (most of its links under a new entry text); lines within matched sections, then links
// that left a section for another one.
Match matchSides(const Doc& base, const Doc& side);

}  // namespace mirel::merge
