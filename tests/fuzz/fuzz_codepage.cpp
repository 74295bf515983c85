// Code-page conversions: any ICU converter (by its listed name, or by any bytes as a
// name) opens or is refused, converts any bytes both ways and closes.
#include <unicode/ucnv.h>

#include "fuzzutil.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"

using namespace mirel;

namespace {

// Converters without shift states, ASCII meaning the same in them: the code pages the
// program's stored texts are made for. Some stateful ones in ICU 72 (x11-compound-text)
// keep state across a reset, so one text converts differently the second time.
bool plainCodePage(const std::string& name, const CodePage& cp) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name.c_str(), &err);
    if (!c || U_FAILURE(err)) {
        if (c) ucnv_close(c);
        return false;
    }
    const UConverterType type = ucnv_getType(c);
    ucnv_close(c);
    if (type != UCNV_SBCS && type != UCNV_DBCS && type != UCNV_MBCS && type != UCNV_LATIN_1 &&
        type != UCNV_US_ASCII && type != UCNV_UTF8)
        return false;
    const std::u16string ascii = u"&#;|09 az";
    return cp.toUtf16(cp.fromUtf16(ascii)) == ascii && cp.fromUtf16(ascii) == "&#;|09 az";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::string name;
    std::size_t used = 2;
    if (data[0] & 1) {  // one of the listed converters
        const int32_t count = ucnv_countAvailable();
        name = ucnv_getAvailableName(
            static_cast<int32_t>(data[1] % count + (data[0] >> 1) * 256 % count) % count);
    } else {  // a name from the input
        const std::size_t len = std::min<std::size_t>(data[1] % 32, size - 2);
        name.assign(reinterpret_cast<const char*>(data + 2), len);
        used += len;
    }
    const std::string_view sample = fuzz::asView(data + used, size - used);
    try {
        CodePage cp(name);
        const std::u16string text = cp.toUtf16(sample);
        (void)cp.fromUtf16(text);
        std::u16string units(sample.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(sample[2 * i]) |
                                             static_cast<unsigned char>(sample[2 * i + 1]) << 8);
        (void)cp.fromUtf16(units);
        // Stored text shown and stored again gives the same bytes.
        if (plainCodePage(name, cp)) {
            for (TextUnit unit : {TextUnit::Field, TextUnit::Line}) {
                const std::string stored = storedFromUtf16(units, unit, cp);
                FUZZ_CHECK(storedFromUtf16(shownFromStored(stored, unit, cp), unit, cp) == stored);
            }
        }
        const std::string key = cp.foldKey(sample);
        FUZZ_CHECK(cp.equalsNoCase(sample, sample));
        (void)key;
        const std::string file = cp.toFileName(sample);
        (void)cp.fromFileName(file);
        (void)cp.fromFileName(sample);
    } catch (const Error&) {
    }
    return 0;
}
