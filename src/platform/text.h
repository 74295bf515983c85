#pragma once
// Small byte-string helpers shared by every layer. Strings hold code-page bytes.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// Leading and trailing spaces (code 32) only.
std::string_view spaceTrim(std::string_view s);
// Leading and trailing characters with codes 0..32.
std::string_view blankTrim(std::string_view s);

// The n-th (1-based) maximal run of characters other than `sep`; empty runs are not
// counted, a missing field is empty: field("a||c", 2) == "c".
std::string_view field(std::string_view s, int n, char sep = '|');
// All non-empty runs, in order.
std::vector<std::string_view> fields(std::string_view s, char sep = '|');

// Runs of characters that are not any of `seps`; empty runs are not counted.
std::vector<std::string_view> words(std::string_view s, std::string_view seps);

std::string asciiUpper(std::string_view s);
bool equalsAsciiNoCase(std::string_view a, std::string_view b);
bool startsWith(std::string_view s, std::string_view prefix);

}  // namespace mirel
