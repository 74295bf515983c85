#include "platform/codepage/casefold.h"

#include <string.h>  // memmem
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirel {

CaseFolder::CaseFolder(const CodePage& cp) : cp_(cp) {
    // The code page's own comparison key, byte by byte: when every byte keys to one
    // byte, the key of a text is the keys of its bytes.
    bytewise_ = true;
    for (int b = 0; b < 256 && bytewise_; ++b) {
        const std::string key = cp.foldKey(std::string(1, static_cast<char>(b)));
        if (key.size() != 1)
            bytewise_ = false;
        else
            table_[static_cast<std::size_t>(b)] = key[0];
    }
}

void CaseFolder::foldBytes(std::string_view text, char* out) const {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0, n = text.size(); i < n; ++i) out[i] = table_[in[i]];
}

void CaseFolder::append(std::string_view text, std::string& out) const {
    if (text.empty()) return;
    if (bytewise_) {
        const std::size_t at = out.size();
        out.resize(at + text.size());
        foldBytes(text, out.data() + at);
        return;
    }
    // ASCII folds alike in every accepted code page and needs no decoding.
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) {
        for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        return;
    }
    const std::u16string u = cp_.toUtf16(text);
    std::u16string f(u.size() + 8, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(f.data()), static_cast<int32_t>(f.size()),
                              reinterpret_cast<const UChar*>(u.data()),
                              static_cast<int32_t>(u.size()), U_FOLD_CASE_DEFAULT, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        f.assign(static_cast<std::size_t>(n), u'\0');
        err = U_ZERO_ERROR;
        n = u_strFoldCase(reinterpret_cast<UChar*>(f.data()), n,
                          reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                          U_FOLD_CASE_DEFAULT, &err);
    }
    if (U_FAILURE(err)) {
        out.append(text);
        return;
    }
    f.resize(static_cast<std::size_t>(n));
    const std::size_t at = out.size();
    out.resize(at + f.size() * 3);
    int32_t written = 0;
    err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data() + at, static_cast<int32_t>(f.size() * 3), &written,
                       reinterpret_cast<const UChar*>(f.data()), static_cast<int32_t>(f.size()),
                       0xFFFD, nullptr, &err);
    out.resize(U_SUCCESS(err) ? at + static_cast<std::size_t>(written) : at);
}

std::string CaseFolder::fold(std::string_view text) const {
    std::string out;
    append(text, out);
    return out;
}

// 16 places at a time are compared on the needle's first and last bytes, and only
// where both agree on the rest. Unlike memmem it costs nothing to set up, which counts
// when a search stops at every line of a large text.
std::size_t findFolded(std::string_view text, std::string_view needle, std::size_t from) {
    const std::size_t m = needle.size(), n = text.size();
    if (m == 0 || from >= n || n - from < m) return std::string_view::npos;
    const char* t = text.data();
    const char* nd = needle.data();
    std::size_t pos = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(nd[0]);
    const __m128i last = _mm_set1_epi8(nd[m - 1]);
    for (; pos + m - 1 + 16 <= n; pos += 16) {
        const __m128i a =
            _mm_cmpeq_epi8(first, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos)));
        const __m128i b = _mm_cmpeq_epi8(
            last, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + m - 1)));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(a, b))); mask;
             mask &= mask - 1) {
            const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(mask));
            if (m <= 2 || std::memcmp(t + at + 1, nd + 1, m - 2) == 0) return at;
        }
    }
#endif
    const void* hit = memmem(t + pos, n - pos, nd, m);
    if (!hit) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(hit) - t);
}

}  // namespace mirel
