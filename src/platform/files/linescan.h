#pragma once
// The line ends of the program's text files, found in one pass: CR, LF and CR LF each
// end a line (LF CR is two line ends).
#include <algorithm>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirel {

// The first byte in [p, end) that is `a`, `b` or `c`, else end. Inline and sixteen
// bytes a step: the short lines of a catalogue pay no call per search. `from` (at or
// before p) says that [from, end) may be read: the last step then reads the sixteen
// bytes before `end` rather than going byte by byte.
inline const char* findAnyOf(const char* p, const char* const end, char a, char b, char c,
                             const char* from = nullptr) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    auto hitsAt = [&](const char* q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i ab = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ab, _mm_cmpeq_epi8(v, vc))));
    };
    for (; end - p >= 16; p += 16)
        if (const unsigned hits = hitsAt(p)) return p + __builtin_ctz(hits);
    if (p == end) return end;
    if (from && end - from >= 16) {
        const char* last = end - 16;
        const unsigned hits = hitsAt(last) & (0xffffu << (p - last));  // none before p
        return hits ? last + __builtin_ctz(hits) : end;
    }
#else
    (void)from;
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c) return p;
    return end;
}

// The first byte in [p, end) that is `a` or `b`, else end; `from` as for findAnyOf.
inline const char* findEither(const char* p, const char* const end, char a, char b,
                              const char* from = nullptr) {
    return findAnyOf(p, end, a, b, b, from);
}

// The first `c` in [p, end), else end; `from` as for findAnyOf.
inline const char* findByte(const char* p, const char* const end, char c,
                            const char* from = nullptr) {
    return findAnyOf(p, end, c, c, c, from);
}

#if defined(__SSE2__)
// A bit for each CR or LF among the 64 bytes at p, the lowest bit for p[0].
inline unsigned long long lineEndsIn64(const char* p) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    auto ends16 = [&](int at) -> unsigned long long {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    };
    return ends16(0) | ends16(16) << 16 | ends16(32) << 32 | ends16(48) << 48;
}
#endif

// Calls line(b, e) for every line that ends in [p, end) and returns where the rest, a
// line that goes on past `end`, begins. `afterCr` says on the way in that the text
// before p ended with a CR (an LF at p only completes that line end) and on the way
// out whether this piece ended with one.
template <class Line>
const char* scanLines(const char* p, const char* const end, bool& afterCr, Line&& line) {
    if (afterCr && p < end && *p == '\n') ++p;  // the LF of a CR LF split between pieces
    afterCr = false;
    const char* const from = p;
    // The line ends of 64 bytes at a time, taken from one mask: a search that starts
    // again at every line pays for its start and its last step on each short line.
    // A line end in the last byte of the text is left to the loop below, which knows
    // whether it ends the piece.
#if defined(__SSE2__)
    for (const char* block = p; end - block > 64; block += 64) {
        for (unsigned long long ends = lineEndsIn64(block); ends; ends &= ends - 1) {
            const char* e = block + __builtin_ctzll(ends);
            if (e < p) continue;  // the LF of a CR LF taken with its CR
            line(p, e);
            p = *e == '\r' && e[1] == '\n' ? e + 2 : e + 1;  // CR LF is one line end; LF CR is two
        }
    }
#endif
    while (p < end) {
        const char* e = findEither(p, end, '\r', '\n', from);
        if (e == end) return p;  // the line goes on in the next piece
        line(p, e);
        if (*e == '\n') {
            p = e + 1;
        } else if (e + 1 == end) {
            afterCr = true;
            return end;
        } else {
            p = e[1] == '\n' ? e + 2 : e + 1;  // CR LF is one line end; LF CR is two
        }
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
