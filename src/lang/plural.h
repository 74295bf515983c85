#pragma once
// Plural forms: which form of a counted message a language takes for a number, by the
// plural rules ICU keeps for each language ("one", "few", "many", "other", ...).
#include <cstdint>
#include <string>
#include <vector>

namespace mirel {

// The plural category of `n` in the language of `locale` ("ru", "en_GB"). A language
// file that names no locale is read as English.
std::string pluralCategory(const std::string& locale, std::int64_t n);

// The categories that whole numbers take in that language, in the order of the
// smallest number that takes each ("one", "few", "many" for "ru"): the forms a
// language file gives for a counted message.
std::vector<std::string> countCategories(const std::string& locale);

}  // namespace mirel
