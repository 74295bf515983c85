#include "platform/codepage/foldedfinder.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define MIREL_FINDER_SIMD 1
#endif

namespace mirel {

namespace {

// How often a folded byte turns up in the addresses and titles of links, roughly: the
// needle is tested first on its rarest bytes. Letters after their frequency in English
// and Russian text, with the characters of addresses; other characters count as
// uncommon.
int commonness(char16_t c) {
    static const std::array<unsigned char, 26> latin = {
        82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,  // a-m
        67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1};  // n-z
    static const std::array<unsigned char, 32> cyrillic = {
        80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35, 44, 32, 67, 110, 28,   // а-п
        47, 55, 63, 26, 3,  10, 5, 14, 7,  4,  1,  19, 17, 3,  6,   20};  // р-я
    if (c >= u'a' && c <= u'z') return latin[c - u'a'];
    if (c >= u'\u0430' && c <= u'\u044f') return cyrillic[c - u'\u0430'];
    if (c >= u'0' && c <= u'9') return 40;
    switch (c) {
        case u' ':
            return 150;
        case u'/':
            return 80;
        case u'.':
            return 60;
        case u':':
        case u'|':
            return 30;
        case u'-':
        case u'=':
            return 20;
        default:
            return c >= 0x80 ? 25 : 5;
    }
}

}  // namespace

FoldedFinder::FoldedFinder(const CaseFolder& folder, std::string_view foldedNeedle)
    : folder_(folder), needle_(foldedNeedle) {
    const std::size_t m = needle_.size();
    if (m == 0) return;
    // The rarest byte, and the rarest at another place (the farthest of equals, so the
    // two tests say the most together).
    // The folded bytes decoded once each (a single-byte code page's own letters).
    std::array<int, 256> ranks;
    ranks.fill(-1);
    auto rank = [&](std::size_t i) {
        const auto b = static_cast<unsigned char>(needle_[i]);
        if (ranks[b] < 0) {
            const std::u16string u = folder.codePage().toUtf16(std::string_view(&needle_[i], 1));
            ranks[b] = commonness(u.size() == 1 ? u[0] : char16_t{0xfffd});
        }
        return ranks[b];
    };
    std::size_t a = 0;
    for (std::size_t i = 1; i < m; ++i)
        if (rank(i) < rank(a)) a = i;
    std::size_t b = a;
    for (std::size_t i = 0; i < m; ++i) {
        if (i == a) continue;
        if (b == a || rank(i) < rank(b) ||
            (rank(i) == rank(b) && (i > a ? i - a : a - i) > (b > a ? b - a : a - b)))
            b = i;
    }
    auto probe = [&](std::size_t at) {
        Probe p;
        p.at = at;
        for (int c = 0; c < 256; ++c) {
            if (folder.foldByte(static_cast<unsigned char>(c)) != needle_[at]) continue;
            if (p.count == kMaxCases) return Probe{at, {}, 0};  // too many: no test
            p.cases[p.count++] = static_cast<unsigned char>(c);
        }
        return p;
    };
    first_ = probe(std::min(a, b));
    second_ = probe(std::max(a, b));
}

bool FoldedFinder::matchesAt(const unsigned char* t) const {
    for (std::size_t i = 0, m = needle_.size(); i < m; ++i)
        if (folder_.foldByte(t[i]) != needle_[i]) return false;
    return true;
}

namespace {

#if MIREL_FINDER_SIMD
// The places among 16 (or 32) whose byte is one of the probe's cases, as bits.
inline unsigned casesAt16(const unsigned char* p, const FoldedFinder::Probe& probe) {
    if (probe.count == 0) return 0xffffu;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(probe.cases[0])));
    for (std::size_t k = 1; k < probe.count; ++k)
        hit =
            _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(probe.cases[k]))));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

// A probe's cases as vectors, made once per search: up to N of them (the rest repeat
// the first), and `pass` all ones when every byte passes.
template <int N>
struct Cases32 {
    __m256i v[N];
    __m256i pass;
};

template <int N>
__attribute__((target("avx2"))) inline Cases32<N> casesOf(const FoldedFinder::Probe& probe) {
    Cases32<N> c;
    c.pass = probe.count == 0 ? _mm256_set1_epi8(-1) : _mm256_setzero_si256();
    for (int k = 0; k < N; ++k)
        c.v[k] = _mm256_set1_epi8(static_cast<char>(
            probe.cases[static_cast<std::size_t>(k) < probe.count ? static_cast<std::size_t>(k)
                                                                  : 0]));
    return c;
}

template <int N>
__attribute__((target("avx2"))) inline __m256i casesIn32(const unsigned char* p,
                                                         const Cases32<N>& c) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i hit = _mm256_cmpeq_epi8(v, c.v[0]);
    for (int k = 1; k < N; ++k) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, c.v[k]));
    return _mm256_or_si256(hit, c.pass);  // every place, for a probe without a test
}

// The places among 32 at p that hold a NUL or "[".
__attribute__((target("avx2"))) inline __m256i stopsIn32(const unsigned char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()),
                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8('[')));
}

inline unsigned stopsAt16(const unsigned char* p, std::size_t pos, std::size_t stopsFrom) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, _mm_set1_epi8('[')));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (stopsFrom <= pos) return bits;
    return stopsFrom - pos >= 16 ? 0 : bits & (~0u << (stopsFrom - pos));
}

// The same search with 32 places a step, on processors that have AVX2. Gives where
// it stopped (the rest goes on 16 a step) through `pos`, or the place found. One
// test a step for the places of both probes and the stops together.
template <int N, bool Stops, class Matches>
__attribute__((target("avx2"))) std::size_t find32(const unsigned char* t, std::size_t n,
                                                   std::size_t& pos, std::size_t stopsFrom,
                                                   const FoldedFinder::Probe& first,
                                                   const FoldedFinder::Probe& second, std::size_t m,
                                                   Matches&& matchesAt) {
    const Cases32<N> a = casesOf<N>(first), b = casesOf<N>(second);
    // Held in registers: the loop stores nothing that they could alias.
    const std::size_t firstAt = first.at, secondAt = second.at;
    std::size_t p = pos;
    for (; p + secondAt + 32 <= n; p += 32) {
        const __m256i places =
            _mm256_and_si256(casesIn32(t + p + firstAt, a), casesIn32(t + p + secondAt, b));
        __m256i any = places;
        __m256i stopsHere = _mm256_setzero_si256();
        if constexpr (Stops) {
            stopsHere = stopsIn32(t + p);
            any = _mm256_or_si256(any, stopsHere);
        }
        if (_mm256_testz_si256(any, any)) continue;
        unsigned stops = 0;
        if constexpr (Stops) {
            stops = static_cast<unsigned>(_mm256_movemask_epi8(stopsHere));
            if (stopsFrom > p) stops = stopsFrom - p >= 32 ? 0 : stops & (~0u << (stopsFrom - p));
        }
        for (unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(places)) | stops; bits;
             bits &= bits - 1) {
            const unsigned bit = bits & (0u - bits);
            const std::size_t at = p + static_cast<std::size_t>(__builtin_ctz(bits));
            if ((stops & bit) || (at + m <= n && matchesAt(t + at))) {
                pos = p;
                return at;
            }
        }
    }
    pos = p;
    return std::string_view::npos;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

template <bool Stops>
std::size_t FoldedFinder::findFrom(const unsigned char* t, std::size_t n, std::size_t pos,
                                   std::size_t stopsFrom) const {
    const std::size_t m = needle_.size();
#if MIREL_FINDER_SIMD
    auto matches = [this](const unsigned char* p) { return matchesAt(p); };
    if (hasAvx2()) {
        const bool two = first_.count <= 2 && second_.count <= 2;
        const std::size_t at =
            two ? find32<2, Stops>(t, n, pos, stopsFrom, first_, second_, m, matches)
                : find32<4, Stops>(t, n, pos, stopsFrom, first_, second_, m, matches);
        if (at != std::string_view::npos) return at;
    }
    for (; pos + second_.at + 16 <= n; pos += 16) {
        unsigned bits =
            casesAt16(t + pos + first_.at, first_) & casesAt16(t + pos + second_.at, second_);
        unsigned stops = 0;
        if constexpr (Stops) stops = stopsAt16(t + pos, pos, stopsFrom);
        for (bits |= stops; bits; bits &= bits - 1) {
            const unsigned bit = bits & (0u - bits);
            const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(bits));
            if ((stops & bit) || (at + m <= n && matchesAt(t + at))) return at;
        }
    }
#endif
    for (; pos < n; ++pos) {
        if (Stops && pos >= stopsFrom && (t[pos] == 0 || t[pos] == '[')) return pos;
        if (pos + m <= n && matchesAt(t + pos)) return pos;
        if (!Stops && pos + m >= n) break;
    }
    return std::string_view::npos;
}

std::size_t FoldedFinder::find(std::string_view text, std::size_t from) const {
    const std::size_t m = needle_.size();
    const std::size_t n = text.size();
    if (m == 0 || from >= n || n - from < m) return std::string_view::npos;
    return findFrom<false>(reinterpret_cast<const unsigned char*>(text.data()), n, from, n);
}

std::size_t FoldedFinder::findOrStop(std::string_view text, std::size_t from,
                                     std::size_t stopsFrom) const {
    if (needle_.empty() || from >= text.size()) return std::string_view::npos;
    return findFrom<true>(reinterpret_cast<const unsigned char*>(text.data()), text.size(), from,
                          std::max(stopsFrom, from));
}

}  // namespace mirel
