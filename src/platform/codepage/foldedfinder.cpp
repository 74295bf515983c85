#include "platform/codepage/foldedfinder.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define MIREL_FINDER_SIMD 1
#endif

namespace mirel {

namespace {

// How often a folded byte turns up in the addresses and titles of links, roughly: the
// needle is tested first on its rarest bytes. Letters after their frequency in English
// text, with the characters of addresses; bytes of 0x80 and above (the code page's
// own letters) count as uncommon.
int commonness(unsigned char b) {
    static const std::array<unsigned char, 26> letters = {
        82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,  // a-m
        67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1};  // n-z
    if (b >= 'a' && b <= 'z') return letters[b - 'a'];
    if (b >= '0' && b <= '9') return 40;
    switch (b) {
        case ' ':
            return 150;
        case '/':
            return 80;
        case '.':
            return 60;
        case ':':
        case '|':
            return 30;
        case '-':
        case '=':
            return 20;
        default:
            return b >= 0x80 ? 25 : 5;
    }
}

}  // namespace

FoldedFinder::FoldedFinder(const CaseFolder& folder, std::string_view foldedNeedle)
    : folder_(folder), needle_(foldedNeedle) {
    const std::size_t m = needle_.size();
    if (m == 0) return;
    // The rarest byte, and the rarest at another place (the farthest of equals, so the
    // two tests say the most together).
    auto rank = [&](std::size_t i) { return commonness(static_cast<unsigned char>(needle_[i])); };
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

__attribute__((target("avx2"))) inline unsigned casesAt32(const unsigned char* p,
                                                          const FoldedFinder::Probe& probe) {
    if (probe.count == 0) return 0xffffffffu;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i hit = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(probe.cases[0])));
    for (std::size_t k = 1; k < probe.count; ++k)
        hit = _mm256_or_si256(
            hit, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(probe.cases[k]))));
    return static_cast<unsigned>(_mm256_movemask_epi8(hit));
}

// The same search with 32 places a step, on processors that have AVX2. Gives where
// it stopped (the rest goes on 16 a step) through `pos`, or the place found.
template <class Matches>
__attribute__((target("avx2"))) std::size_t find32(const unsigned char* t, std::size_t n,
                                                   std::size_t& pos,
                                                   const FoldedFinder::Probe& first,
                                                   const FoldedFinder::Probe& second, std::size_t m,
                                                   Matches&& matchesAt) {
    for (; pos + second.at + 32 <= n; pos += 32) {
        for (unsigned bits =
                 casesAt32(t + pos + first.at, first) & casesAt32(t + pos + second.at, second);
             bits; bits &= bits - 1) {
            const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(bits));
            if (at + m <= n && matchesAt(t + at)) return at;
        }
    }
    return std::string_view::npos;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

std::size_t FoldedFinder::findFrom(const unsigned char* t, std::size_t n, std::size_t pos) const {
    const std::size_t m = needle_.size();
#if MIREL_FINDER_SIMD
    auto matches = [this](const unsigned char* p) { return matchesAt(p); };
    if (hasAvx2()) {
        const std::size_t at = find32(t, n, pos, first_, second_, m, matches);
        if (at != std::string_view::npos) return at;
    }
    for (; pos + second_.at + 16 <= n; pos += 16) {
        for (unsigned bits =
                 casesAt16(t + pos + first_.at, first_) & casesAt16(t + pos + second_.at, second_);
             bits; bits &= bits - 1) {
            const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(bits));
            if (at + m <= n && matchesAt(t + at)) return at;
        }
    }
#endif
    for (; pos + m <= n; ++pos)
        if (matchesAt(t + pos)) return pos;
    return std::string_view::npos;
}

std::size_t FoldedFinder::find(std::string_view text, std::size_t from) const {
    const std::size_t m = needle_.size();
    const std::size_t n = text.size();
    if (m == 0 || from >= n || n - from < m) return std::string_view::npos;
    return findFrom(reinterpret_cast<const unsigned char*>(text.data()), n, from);
}

}  // namespace mirel
