#pragma once
// One link line as the page's anchor, `<a TARGET href=ADDRESS title="DESCRIPTION">
// TEXT</a><br>`, found in one pass over the line and written in one piece: the page
// writer runs this for every link of the catalogue.
//
// The address is written without quotes, as it always was, so whatever the catalogue
// holds must not end the attribute there: a blank (space, tab, line feed, form feed,
// carriage return) or ">" anywhere, and a quote at its start, is written as %XX, the
// way a browser would send it anyway. Every other address goes out byte for byte.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/files/linescan.h"

namespace mirel {

// The fields of a link line as the grid reads them (a run of "|" separates two
// fields), trimmed as the page shows them.
struct Anchor {
    std::string_view address, text, description;
    std::size_t quotes = 0;   // the '"' in the description, each written as "&quot;"
    std::size_t escapes = 0;  // the bytes of the address written as %XX
    std::string_view cls;     // a class attribute (the link's icon), when not empty
};

// A byte that would end an unquoted attribute value, or start a quoted one.
inline bool endsUnquotedValue(char c) {
    return c == ' ' || c == '>' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
inline bool escapedInAddress(std::string_view address, std::size_t i) {
    const char c = address[i];
    return endsUnquotedValue(c) || (i == 0 && (c == '"' || c == '\''));
}

// Whether [p, end) may hold such a byte: a control, a blank or ">". Sixteen bytes a
// step, as the line scan reads, so an ordinary address costs next to nothing; `from`
// (at or before p) says that [from, end) may be read.
inline bool mayEndUnquoted(const char* p, const char* const end, const char* from) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i gt = _mm_set1_epi8('>');
    auto hitsAt = [&](const char* q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(v, space), space);  // v <= 0x20
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, gt))));
    };
    for (; end - p >= 16; p += 16)
        if (hitsAt(p)) return true;
    if (p == end) return false;
    if (end - from >= 16) {
        const char* last = end - 16;
        return (hitsAt(last) & (0xffffu << (p - last))) != 0;  // none before p
    }
#else
    (void)from;
#endif
    for (; p < end; ++p)
        if (static_cast<unsigned char>(*p) <= 0x20 || *p == '>') return true;
    return false;
}

inline Anchor anchorOf(std::string_view line) {
    const char* p = line.data();
    const char* const e = p + line.size();
    std::string_view field[3];
    for (std::string_view& f : field) {
        while (p < e && *p == '|') ++p;
        if (p == e) break;
        const char* q = findByte(p, e, '|', line.data());
        f = {p, static_cast<std::size_t>(q - p)};
        p = q;
    }
    auto trim = [](std::string_view s, auto drop) {
        while (!s.empty() && drop(s.front())) s.remove_prefix(1);
        while (!s.empty() && drop(s.back())) s.remove_suffix(1);
        return s;
    };
    auto space = [](char c) { return c == ' '; };
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    Anchor a;
    a.address = trim(field[0], space);
    const std::string_view title = trim(field[1], space);
    a.text = title.empty() ? a.address : title;
    a.description = trim(field[2], blank);
    if (!a.address.empty() &&
        (a.address.front() == '"' || a.address.front() == '\'' ||
         mayEndUnquoted(a.address.data(), a.address.data() + a.address.size(), line.data())))
        for (std::size_t i = 0; i < a.address.size(); ++i)
            a.escapes += escapedInAddress(a.address, i);
    const char* d = a.description.data();
    const char* const de = d + a.description.size();
    while ((d = findByte(d, de, '"', line.data())) != de) {
        ++a.quotes;
        ++d;
    }
    return a;
}

// The anchor's bytes; `targetAttr` is "target=..." or empty.
inline std::size_t anchorSize(const Anchor& a, std::string_view targetAttr) {
    std::size_t n =
        3 + targetAttr.size() + 6 + a.address.size() + 2 * a.escapes + 1 + a.text.size() + 8;
    if (!a.cls.empty()) n += 9 + a.cls.size();
    if (!a.description.empty()) n += 8 + a.description.size() + 5 * a.quotes + 1;
    return n;
}

// Copies n bytes, inline: the fields of a link are short, and a call per field would
// cost more than the copy. Reads and writes only [src, src + n) and [dst, dst + n).
inline void copyField(char* dst, const char* src, std::size_t n) {
    if (n >= 16) {
#if defined(__SSE2__)
        std::size_t i = 0;
        for (; i + 16 < n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 16)));
#else
        std::memcpy(dst, src, n);
#endif
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else if (n > 0) {
        dst[0] = src[0];
        dst[n / 2] = src[n / 2];
        dst[n - 1] = src[n - 1];
    }
}

// Writes the anchor's anchorSize() bytes at `out`.
inline void writeAnchor(char* out, const Anchor& a, std::string_view targetAttr) {
    auto put = [&out](std::string_view s) {
        copyField(out, s.data(), s.size());
        out += s.size();
    };
    // Fixed texts are copied by size known at compile time: no call each.
    auto fixed = [&out](const auto& text) {
        constexpr std::size_t n = sizeof text - 1;
        std::memcpy(out, text, n);
        out += n;
    };
    fixed("<a ");
    if (!a.cls.empty()) {
        fixed("class=\"");
        put(a.cls);
        fixed("\" ");
    }
    put(targetAttr);
    fixed(" href=");
    if (a.escapes == 0) {
        put(a.address);
    } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (std::size_t i = 0; i < a.address.size(); ++i) {
            const auto c = static_cast<unsigned char>(a.address[i]);
            if (escapedInAddress(a.address, i)) {
                *out++ = '%';
                *out++ = kHex[c >> 4];
                *out++ = kHex[c & 0xF];
            } else {
                *out++ = static_cast<char>(c);
            }
        }
    }
    if (!a.description.empty()) {
        fixed(" title=\"");
        std::string_view rest = a.description;
        for (std::size_t left = a.quotes; left > 0; --left) {
            const std::size_t q = rest.find('"');
            put(rest.substr(0, q));
            fixed("&quot;");
            rest.remove_prefix(q + 1);
        }
        put(rest);
        fixed("\"");
    }
    fixed(">");
    put(a.text);
    fixed("</a><br>");
}

// Appends the anchor of `line` to `out` (anything with room(n) and advance(n)), with
// the class that `classOf(address)` gives it when given (its icon).
template <class Out, class ClassOf = std::nullptr_t>
void appendAnchor(Out& out, std::string_view targetAttr, std::string_view line,
                  ClassOf classOf = nullptr) {
    Anchor a = anchorOf(line);
    if constexpr (!std::is_same_v<ClassOf, std::nullptr_t>) a.cls = classOf(a.address);
    const std::size_t n = anchorSize(a, targetAttr);
    writeAnchor(out.room(n), a, targetAttr);
    out.advance(n);
}

// A string as such an output.
struct StringOut {
    std::string& s;
    std::size_t at = 0;
    char* room(std::size_t n) {
        at = s.size();
        s.resize(at + n);
        return s.data() + at;
    }
    void advance(std::size_t) {}
};

}  // namespace mirel
