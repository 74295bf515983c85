#include "platform/codepage/codepage.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/codepage/asciiproof.h"
#include "platform/codepage/codepage_impl.h"
#include "platform/error.h"
#include "platform/text.h"

namespace mirel {

namespace {

Converter openConverter(const std::string& name) {
    UErrorCode err = U_ZERO_ERROR;
    // An empty name would open ICU's default converter, not the one asked for.
    UConverter* c = name.empty() ? nullptr : ucnv_open(name.c_str(), &err);
    if (!c || U_FAILURE(err)) {
        if (c) ucnv_close(c);
        throw Error("Unknown code page " + name);
    }
    return Converter(c);
}

bool isUnicode(UConverterType t) {
    // clang-format off
    switch (t) {
    case UCNV_UTF8: case UCNV_CESU8: case UCNV_UTF7: case UCNV_IMAP_MAILBOX:
    case UCNV_UTF16: case UCNV_UTF16_BigEndian: case UCNV_UTF16_LittleEndian:
    case UCNV_UTF32: case UCNV_UTF32_BigEndian: case UCNV_UTF32_LittleEndian:
    case UCNV_SCSU: case UCNV_BOCU1:
        return true;
    default:
        return false;
    }
    // clang-format on
}

// Characters the code page cannot hold become "?" in its own encoding. Not with
// ucnv_setSubstString: it converts through a clone, and some converters' clones share
// state with the original (x11-compound-text in ICU 72), so closing both crashes.
// A Unicode encoding holds every character and keeps ICU's substitute.
void setQuestionMarkSubstitute(UConverter* cnv, const std::string& name) {
    if (isUnicode(ucnv_getType(cnv))) return;
    char bytes[8];
    int32_t n = 0;
    {
        Converter fresh = openConverter(name);
        UErrorCode err = U_ZERO_ERROR;
        static const UChar question[] = {u'?'};
        n = ucnv_fromUChars(fresh.get(), bytes, sizeof bytes, question, 1, &err);
        if (U_FAILURE(err)) n = 0;
    }
    UErrorCode err = U_ZERO_ERROR;
    if (n > 0) ucnv_setSubstChars(cnv, bytes, static_cast<int8_t>(n), &err);
    if (n <= 0 || U_FAILURE(err)) {
        err = U_ZERO_ERROR;
        ucnv_setSubstChars(cnv, "?", 1, &err);
    }
}

// Runs one ICU conversion into `out`, which holds a first guess of the size: when the
// result does not fit (or leaves no room for ICU's terminator), `out` grows to the
// length ICU reports and the conversion runs again. `convert(buffer, capacity, err)`
// returns the length. False when ICU fails otherwise; `out` then holds nothing useful.
template <class Out, class Convert>
bool convertGrowing(Out& out, Convert convert) {
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        const int32_t n = convert(out.data(), static_cast<int32_t>(out.size()), &err);
        if (err == U_BUFFER_OVERFLOW_ERROR || err == U_STRING_NOT_TERMINATED_WARNING) {
            out.resize(static_cast<std::size_t>(n) + 1);
            continue;
        }
        if (U_FAILURE(err)) return false;
        out.resize(static_cast<std::size_t>(n));
        return true;
    }
}

}  // namespace

bool CodePage::Impl::decodeStrict(std::string_view bytes, std::u16string& out) const {
    std::lock_guard<std::mutex> guard(lock);
    out.assign(bytes.size() + 1, u'\0');
    return convertGrowing(out, [&](char16_t* buffer, int32_t capacity, UErrorCode* err) {
        return ucnv_toUChars(strict.get(), reinterpret_cast<UChar*>(buffer), capacity, bytes.data(),
                             static_cast<int32_t>(bytes.size()), err);
    });
}

CodePage::CodePage(const std::string& name) : impl_(std::make_unique<Impl>()) {
    impl_->cnv = openConverter(name);
    impl_->openedAs = name;
    UErrorCode err = U_ZERO_ERROR;
    const char* internal = ucnv_getName(impl_->cnv.get(), &err);
    const char* standard = nullptr;
    if (U_SUCCESS(err)) {
        err = U_ZERO_ERROR;
        standard = ucnv_getStandardName(internal, "IANA", &err);
        if (!standard || U_FAILURE(err)) {
            err = U_ZERO_ERROR;
            standard = ucnv_getStandardName(internal, "MIME", &err);
        }
        if (!standard || U_FAILURE(err)) standard = internal;
    }
    impl_->name = standard ? standard : name;
    impl_->isDefault = equalsAsciiNoCase(impl_->name, "windows-1251");

    setQuestionMarkSubstitute(impl_->cnv.get(), name);
    // Opened afresh, not cloned: some converters' clones share state with the
    // original (x11-compound-text in ICU 72), and closing both then crashes.
    impl_->strict = openConverter(name);
    err = U_ZERO_ERROR;
    ucnv_setToUCallBack(impl_->strict.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &err);
    ucnv_setFromUCallBack(impl_->strict.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &err);
    impl_->buildTable();

    impl_->escaping = openConverter(name);
    err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(impl_->escaping.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC,
                          nullptr, nullptr, &err);
}

CodePage::~CodePage() = default;

const std::string& CodePage::name() const { return impl_->name; }
bool CodePage::isDefault() const { return impl_->isDefault; }
bool CodePage::singleByte() const { return impl_->hasTable; }

std::u16string CodePage::toUtf16(std::string_view bytes) const {
    if (bytes.empty()) return {};
    std::lock_guard<std::mutex> guard(impl_->lock);
    std::u16string out(bytes.size() + 1, u'\0');
    auto convert = [&](char16_t* buffer, int32_t capacity, UErrorCode* err) {
        return ucnv_toUChars(impl_->cnv.get(), reinterpret_cast<UChar*>(buffer), capacity,
                             bytes.data(), static_cast<int32_t>(bytes.size()), err);
    };
    if (!convertGrowing(out, convert)) return {};
    return out;
}

std::string CodePage::toFileName(std::string_view bytes) const {
    bool ascii = true;
    for (unsigned char c : bytes) ascii = ascii && c < 0x80;
    if (ascii) return std::string(bytes);
    // Bytes that are no text in the code page name the file as they are: turning
    // them into U+FFFD would name another file.
    std::u16string u;
    if (!impl_->decodeStrict(bytes, u)) return std::string(bytes);
    std::string out;
    icu::UnicodeString(false, u.data(), static_cast<int32_t>(u.size())).toUTF8String(out);
    return out;
}

std::string CodePage::fromFileName(std::string_view utf8) const {
    bool ascii = true;
    for (unsigned char c : utf8) ascii = ascii && c < 0x80;
    if (ascii) return std::string(utf8);
    // A name that is not UTF-8 stays as its bytes where they come back unchanged on
    // the way to the file system (the UTF-8 code page), so the same file is found.
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), &err);
    if (err == U_INVALID_CHAR_FOUND && toFileName(utf8) == utf8) return std::string(utf8);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(u.getBuffer()),
                                         static_cast<std::size_t>(u.length())));
}

std::string CodePage::fromUtf16(std::u16string_view text) const {
    if (text.empty()) return {};
    std::lock_guard<std::mutex> guard(impl_->lock);
    std::string out(text.size() * ucnv_getMaxCharSize(impl_->cnv.get()) + 1, '\0');
    auto convert = [&](char* buffer, int32_t capacity, UErrorCode* err) {
        return ucnv_fromUChars(impl_->cnv.get(), buffer, capacity,
                               reinterpret_cast<const UChar*>(text.data()),
                               static_cast<int32_t>(text.size()), err);
    };
    if (!convertGrowing(out, convert)) return {};
    return out;
}

std::string CodePage::fromUtf16WithReferences(std::u16string_view text) const {
    if (text.empty()) return {};
    // ICU drops a default-ignorable character that the code page cannot hold (a
    // joiner, a variation selector) instead of escaping it: those become references
    // here first.
    std::u16string referenced;
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (c < 0xAD || !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
            canHold(static_cast<char32_t>(c))) {
            if (changed) referenced.append(text.substr(at, i - at));
            continue;
        }
        if (!changed) referenced.assign(text.substr(0, at));
        changed = true;
        for (const char ch : "&#" + std::to_string(c) + ";")
            referenced += static_cast<char16_t>(ch);
    }
    if (changed) text = referenced;
    std::lock_guard<std::mutex> guard(impl_->lock);
    // A reference is at most 10 bytes ("&#1114111;") for up to two UTF-16 units.
    std::string out(
        text.size() * std::max<std::size_t>(ucnv_getMaxCharSize(impl_->escaping.get()), 5) + 1,
        '\0');
    auto convert = [&](char* buffer, int32_t capacity, UErrorCode* err) {
        ucnv_resetFromUnicode(impl_->escaping.get());
        return ucnv_fromUChars(impl_->escaping.get(), buffer, capacity,
                               reinterpret_cast<const UChar*>(text.data()),
                               static_cast<int32_t>(text.size()), err);
    };
    if (!convertGrowing(out, convert)) return {};
    return out;
}

bool CodePage::canHold(char32_t c) const {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    UChar u[2];
    int32_t len = 0;
    UBool bad = false;
    U16_APPEND(u, len, 2, c, bad);
    if (bad) return false;
    std::lock_guard<std::mutex> guard(impl_->lock);
    ucnv_resetFromUnicode(impl_->strict.get());
    char out[8];
    UErrorCode err = U_ZERO_ERROR;
    // ICU writes nothing, without an error, for a default-ignorable character the
    // code page has no mapping for.
    const int32_t n = ucnv_fromUChars(impl_->strict.get(), out, sizeof out, u, len, &err);
    return U_SUCCESS(err) && n > 0;
}

bool CodePage::keepsAsciiApart() const {
    std::call_once(impl_->asciiChecked,
                   [this] { impl_->asciiFault = detail::whyAsciiIsNotApart(impl_->openedAs); });
    return impl_->asciiFault.empty();
}

namespace {

std::mutex activeLock;
std::atomic<const CodePage*> activePage{nullptr};

// Every code page once made active stays alive, so references handed out by
// active() never dangle; there are only ever a few.
std::map<std::string, std::unique_ptr<CodePage>>& activeCache() {
    static std::map<std::string, std::unique_ptr<CodePage>> cache;
    return cache;
}

const CodePage* cached(const std::string& name) {
    auto& cache = activeCache();
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, std::make_unique<CodePage>(name)).first;
    return it->second.get();
}

}  // namespace

const CodePage& CodePage::active() {
    if (const CodePage* p = activePage.load()) return *p;
    std::lock_guard<std::mutex> guard(activeLock);
    if (!activePage.load()) activePage.store(cached("windows-1251"));
    return *activePage.load();
}

void CodePage::setActive(const std::string& name) {
    std::lock_guard<std::mutex> guard(activeLock);
    const CodePage* page = cached(name);  // throws before storing for an unknown name
    if (!page->keepsAsciiApart())
        throw Error("The code page " + name + " cannot be used: " + page->impl_->asciiFault +
                    ", so \"|\", \"[\" and \"]\" would not always split fields. Use a "
                    "single-byte code page, UTF-8 or an EUC code page");
    activePage.store(page);
}

}  // namespace mirel
