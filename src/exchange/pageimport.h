#pragma once
// Reading a generated page back into an exchange file.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

std::vector<std::string> tokenizePageLine(std::string_view s);
// The exchange-file lines recognised in the page's lines. Throws the list-index
// Error where the page ends early (no "<tr>", a blank or short cell line).
std::vector<std::string> pageToExchange(const std::vector<std::string>& pageLines);
// Folder of the page + its name up to the first point + ".tex".
std::string exchangeNameFor(const std::string& pagePath);
// Reads the page, writes the exchange file, returns its path. Throws Error.
std::string importPage(const std::string& pagePath);

}  // namespace mirel
