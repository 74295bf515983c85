#pragma once
// The line ends of the program's text files, found in one pass: CR, LF and CR LF each
// end a line (LF CR is two line ends).
#include <algorithm>
#include <cstring>
#include <string_view>

namespace mirel {

// Calls line(b, e) for every line that ends in [p, end) and returns where the rest, a
// line that goes on past `end`, begins. `afterCr` says on the way in that the text
// before p ended with a CR (an LF at p only completes that line end) and on the way
// out whether this piece ended with one.
template <class Line>
const char* scanLines(const char* p, const char* const end, bool& afterCr, Line&& line) {
    if (afterCr && p < end && *p == '\n') ++p;  // the LF of a CR LF split between pieces
    afterCr = false;
    // The next CR and LF at or after p, each searched again only once passed, so the
    // piece is scanned once (memchr beats a byte loop by far).
    const char* cr = nullptr;
    const char* lf = nullptr;
    auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    while (p < end) {
        if (!cr || cr < p) cr = next(p, '\r');
        if (!lf || lf < p) lf = next(p, '\n');
        const char* e = std::min(cr, lf);
        if (e == end) return p;  // the line goes on in the next piece
        line(p, e);
        // CR LF is one line end; LF CR is two.
        if (e == cr && e + 1 == end) afterCr = true;
        p = (e == cr && e + 1 == lf) ? e + 2 : e + 1;
    }
    return end;
}

// The text up to its first NUL byte, which ends it; `cut` tells whether there was one.
inline std::string_view textBeforeNul(std::string_view s, bool& cut) {
    cut = false;
    if (s.empty()) return s;  // an empty view may have no data pointer at all
    if (const void* nul = std::memchr(s.data(), '\0', s.size())) {
        cut = true;
        return s.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - s.data()));
    }
    return s;
}

}  // namespace mirel
