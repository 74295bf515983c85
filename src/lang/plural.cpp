#include "lang/plural.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace mirel {

namespace {

// The rules of each locale asked for, made once: a status line asks often.
const icu::PluralRules* rulesOf(const std::string& locale) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<icu::PluralRules>> made;
    const std::string name = locale.empty() ? std::string("en") : locale;
    std::lock_guard<std::mutex> hold(lock);
    auto& rules = made[name];
    if (!rules) {
        UErrorCode status = U_ZERO_ERROR;
        rules.reset(icu::PluralRules::forLocale(icu::Locale(name.c_str()), status));
        if (U_FAILURE(status)) rules.reset();
    }
    return rules.get();
}

}  // namespace

std::string pluralCategory(const std::string& locale, std::int64_t n) {
    const icu::PluralRules* rules = rulesOf(locale);
    if (!rules) return "other";
    std::string out;
    // A whole number as a double: exact for every count a program folder holds.
    rules->select(static_cast<double>(n)).toUTF8String(out);
    return out;
}

std::vector<std::string> countCategories(const std::string& locale) {
    std::vector<std::string> out;
    // Every rule of ICU's tells its categories apart within the first thousand.
    for (std::int64_t n = 0; n < 1000; ++n) {
        std::string c = pluralCategory(locale, n);
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(std::move(c));
    }
    return out;
}

}  // namespace mirel
