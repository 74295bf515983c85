// Case folding under a code page: a byte table for single-byte pages, ICU's folding
// of the decoded text for the others.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/codepage/codepage_impl.h"

namespace mirel {

namespace {

std::u16string fold(std::u16string_view s) {
    std::u16string out(s.size() + 8, u'\0');
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), s.data(),
                                  static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(n));
            continue;
        }
        out.resize(U_SUCCESS(err) ? static_cast<std::size_t>(n) : 0);
        return out;
    }
}

}  // namespace

void CodePage::Impl::buildTable() {
    if (ucnv_getMaxCharSize(cnv.get()) != 1 || ucnv_getMinCharSize(cnv.get()) != 1) return;

    // The strict converter keeps an unmapped byte itself instead of turning it into
    // U+FFFD (which would make all unmapped bytes equal).
    UErrorCode err = U_ZERO_ERROR;
    std::array<std::u16string, 256> folds;  // of the bytes whose fold has no encoding
    simple = true;
    for (int b = 0; b < 256; ++b) {
        Folded& entry = table[b];
        entry.bytes[0] = static_cast<char>(b);
        entry.size = 1;

        char in = static_cast<char>(b);
        UChar u[4];
        err = U_ZERO_ERROR;
        int32_t un = ucnv_toUChars(strict.get(), u, 4, &in, 1, &err);
        if (U_FAILURE(err) || un == 0) continue;  // unmapped: only equal to itself
        std::u16string f = fold(std::u16string_view(reinterpret_cast<char16_t*>(u), un));

        char out[8];
        err = U_ZERO_ERROR;
        int32_t on =
            ucnv_fromUChars(strict.get(), out, sizeof out, reinterpret_cast<const UChar*>(f.data()),
                            static_cast<int32_t>(f.size()), &err);
        // Only an encoding that decodes back to the folded text counts (no one-way
        // fallback mappings).
        bool exact = U_SUCCESS(err) && on > 0 && on <= 4;
        if (exact) {
            UChar back[8];
            err = U_ZERO_ERROR;
            int32_t bn = ucnv_toUChars(strict.get(), back, 8, out, on, &err);
            exact =
                U_SUCCESS(err) && std::u16string_view(reinterpret_cast<char16_t*>(back), bn) == f;
        }
        if (exact) {
            std::copy(out, out + on, entry.bytes.begin());
            entry.size = static_cast<unsigned char>(on);
            if (on != 1) simple = false;
        } else {
            folds[b] = f;
        }
    }
    // Bytes whose folded character the code page cannot hold: those folding alike
    // share the first such byte, so they still compare equal.
    for (int b = 0; b < 256; ++b) {
        if (folds[b].empty()) continue;
        for (int a = 0; a < b; ++a) {
            if (folds[a] == folds[b]) {
                table[b] = table[a];
                break;
            }
        }
    }
    hasTable = true;
}

std::string CodePage::foldKey(std::string_view bytes) const {
    const Impl& d = *impl_;
    if (d.hasTable) {
        std::string key;
        if (d.simple) {
            key.resize(bytes.size());
            for (std::size_t i = 0; i < bytes.size(); ++i)
                key[i] = d.table[static_cast<unsigned char>(bytes[i])].bytes[0];
        } else {
            key.reserve(bytes.size());
            for (char c : bytes) {
                const auto& f = d.table[static_cast<unsigned char>(c)];
                key.append(f.bytes.data(), f.size);
            }
        }
        return key;
    }
    // Multi-byte code pages: the folded text itself, as UTF-16 code units in bytes.
    // Text that does not decode keeps its bytes, so two different broken strings
    // never turn into the same run of U+FFFD; the first byte tells the kinds apart.
    std::u16string text;
    if (!d.decodeStrict(bytes, text)) return '\x01' + std::string(bytes);
    std::u16string f = fold(text);
    return '\x00' +
           std::string(reinterpret_cast<const char*>(f.data()), f.size() * sizeof(char16_t));
}

bool CodePage::equalsNoCase(std::string_view a, std::string_view b) const {
    if (a == b) return true;
    return foldKey(a) == foldKey(b);
}

}  // namespace mirel
