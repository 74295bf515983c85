#pragma once
// Reading a generated page back into an exchange file: every section cell of the page's
// table gives a header "[name|style]", one line "address|title" per anchor and an
// empty line. Descriptions are not read back.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// Cuts a page line at "<" and ">": a "<" or ">" that ends a token is dropped, the
// character after it always starts the next token, and text after the last "<" or
// ">" is lost. "<td class="x"><h2>N</h2>" gives `<td class="x"`, "<h2", "N", "/h2".
std::vector<std::string> tokenizePageLine(std::string_view s);

// The exchange-file lines recognised in the page's lines: the cell lines after the
// first line that is exactly "<tr>". Throws the list-index Error where the page ends
// early: no "<tr>" (index = number of lines), a line after it without tokens, such as
// a blank one (index 0), or a cell line with fewer than three tokens (index 2).
std::vector<std::string> pageToExchange(const std::vector<std::string>& pageLines);

// The folder of the page + its file name up to the first point + ".tex":
// "/x/my.links.htm" gives "/x/my.tex".
std::string exchangeNameFor(const std::string& pagePath);

// Reads the page, writes the exchange file beside it (only when the whole page was
// understood) and returns its path. Throws Error.
std::string importPage(const std::string& pagePath);

}  // namespace mirel
