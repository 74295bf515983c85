#include "platform/codepage/asciiproof.h"

#include <unicode/ucnv.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace mirel::detail {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
struct SetCloser {
    void operator()(USet* s) const { uset_close(s); }
};

std::string hexByte(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

// Step 1: each ASCII byte alone, from the initial state, is that character.
std::string checkSingleBytes(UConverter* cnv) {
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    for (int b = 0; b < 0x80; ++b) {
        ucnv_resetToUnicode(cnv);
        const char in = static_cast<char>(b);
        UChar out[4];
        err = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(cnv, out, 4, &in, 1, &err);
        if (U_FAILURE(err) || n != 1 || out[0] != b)
            return "the byte " + hexByte(static_cast<unsigned char>(b)) +
                   " is not that ASCII character";
    }
    return {};
}

// Step 3 for one piece of text: bytes that share the offset of one source character
// are its encoding; one of several bytes below 0x80 is a fault.
std::string checkEncoded(UConverter* cnv, const std::u16string& text) {
    if (text.empty()) return {};
    std::vector<char> out(text.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(cnv)) + 16);
    std::vector<int32_t> offsets(out.size());
    char* target = out.data();
    const UChar* source = reinterpret_cast<const UChar*>(text.data());
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(cnv);
    ucnv_fromUnicode(cnv, &target, out.data() + out.size(), &source, source + text.size(),
                     offsets.data(), true, &err);
    if (U_FAILURE(err)) return "its characters cannot be encoded";
    const std::size_t n = static_cast<std::size_t>(target - out.data());
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        int low = -1;
        for (; j < n && offsets[j] == offsets[i]; ++j)
            if (static_cast<unsigned char>(out[j]) < 0x80 && low < 0)
                low = static_cast<unsigned char>(out[j]);
        if (low >= 0 && j - i > 1)
            return "the byte " + hexByte(static_cast<unsigned char>(low)) +
                   " occurs inside a character";
        i = j;
    }
    return {};
}

// Step 3: every character of the round-trip set, a piece at a time, so a code page
// that fails shows it early.
std::string checkEveryCharacter(UConverter* cnv) {
    std::unique_ptr<USet, SetCloser> set(uset_openEmpty());
    UErrorCode err = U_ZERO_ERROR;
    ucnv_getUnicodeSet(cnv, set.get(), UCNV_ROUNDTRIP_SET, &err);
    if (U_FAILURE(err)) return "its characters cannot be listed";
    // Only what the program itself would write: no one-way fallbacks.
    ucnv_setFallback(cnv, false);
    err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &err);
    constexpr std::size_t kPiece = 4096;
    std::u16string text;
    text.reserve(kPiece + 2);
    const int32_t items = uset_getItemCount(set.get());
    for (int32_t i = 0; i < items; ++i) {
        UChar32 first = 0, last = 0;
        err = U_ZERO_ERROR;
        if (uset_getItem(set.get(), i, &first, &last, nullptr, 0, &err) != 0) continue;  // a string
        for (UChar32 c = first; c <= last; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            UChar u[2];
            int32_t len = 0;
            UBool bad = false;
            U16_APPEND(u, len, 2, c, bad);
            if (bad) continue;
            text.append(reinterpret_cast<const char16_t*>(u), static_cast<std::size_t>(len));
            if (text.size() >= kPiece) {
                if (std::string why = checkEncoded(cnv, text); !why.empty()) return why;
                text.clear();
            }
        }
    }
    return checkEncoded(cnv, text);
}

// Step 4: every byte 0x80-0xFF followed by every ASCII byte, decoded in one piece;
// each ASCII byte must give its own character at its own offset.
std::string checkLeadBytes(UConverter* cnv) {
    std::string pairs;
    pairs.reserve(128 * 128 * 2);
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int a = 0; a < 0x80; ++a) {
            pairs += static_cast<char>(lead);
            pairs += static_cast<char>(a);
        }
    }
    std::vector<UChar> out(pairs.size() * 2 + 16);
    std::vector<int32_t> offsets(out.size());
    UChar* target = out.data();
    const char* source = pairs.data();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &err);
    err = U_ZERO_ERROR;
    ucnv_toUnicode(cnv, &target, out.data() + out.size(), &source, source + pairs.size(),
                   offsets.data(), true, &err);
    if (U_FAILURE(err)) return "its bytes cannot be decoded";
    std::vector<bool> own(pairs.size(), false);
    for (const UChar* p = out.data(); p < target; ++p) {
        const int32_t at = offsets[static_cast<std::size_t>(p - out.data())];
        if (at >= 0 && (at & 1) && *p == static_cast<unsigned char>(pairs[at])) own[at] = true;
    }
    for (std::size_t i = 1; i < pairs.size(); i += 2)
        if (!own[i])
            return "the byte " + hexByte(static_cast<unsigned char>(pairs[i])) +
                   " can be part of a character after " +
                   hexByte(static_cast<unsigned char>(pairs[i - 1]));
    return {};
}

}  // namespace

std::string whyAsciiIsNotApart(const std::string& converterName) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> cnv(
        converterName.empty() ? nullptr : ucnv_open(converterName.c_str(), &err));
    if (!cnv || U_FAILURE(err)) return "it is unknown";
    if (ucnv_getMinCharSize(cnv.get()) != 1) return "its characters take more than one byte each";
    if (std::string why = checkSingleBytes(cnv.get()); !why.empty()) return why;
    if (ucnv_getMaxCharSize(cnv.get()) == 1) return {};
    const UConverterType type = ucnv_getType(cnv.get());
    if (type == UCNV_UTF8 || type == UCNV_CESU8) return {};
    if (std::string why = checkEveryCharacter(cnv.get()); !why.empty()) return why;
    return checkLeadBytes(cnv.get());
}

}  // namespace mirel::detail
