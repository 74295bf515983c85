#include "exchange/pageimport.h"

#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

std::vector<std::string> tokenizePageLine(std::string_view s) {
    std::vector<std::string> out;
    std::string acc;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<' && !acc.empty()) {
            out.push_back(std::move(acc));
            acc.clear();
            ++i;
        }
        if (i < s.size() && s[i] == '>' && !acc.empty()) {
            out.push_back(std::move(acc));
            acc.clear();
            ++i;
        }
        if (i < s.size()) acc += s[i];
        ++i;
    }
    return out;  // the rest of the accumulator is dropped
}

namespace {

const std::string& tokenAt(const std::vector<std::string>& tokens, std::size_t i) {
    if (i >= tokens.size()) throw listIndexError(static_cast<long long>(i));
    return tokens[i];
}

// The characters after the first "href=" up to the next space or the end.
std::string hrefOf(std::string_view anchor) {
    std::size_t p = anchor.find("href=");
    if (p == std::string_view::npos) return {};
    std::string_view rest = anchor.substr(p + 5);
    return std::string(rest.substr(0, rest.find(' ')));
}

void readCell(const std::vector<std::string>& tokens, std::vector<std::string>& out) {
    const std::string& cell = tokens[0];
    std::string style;
    if (cell.find("class") != std::string::npos) style = std::string(field(cell, 2, '"'));
    out.push_back("[" + tokens[2] + "|" + style + "]");
    for (std::size_t i = 3; i < tokens.size(); ++i) {
        if (!startsWith(tokens[i], "<a")) continue;
        if (i + 1 >= tokens.size()) break;  // an anchor with nothing after it
        const std::string& next = tokens[i + 1];
        std::string text = next == "</a" ? std::string() : std::string(blankTrim(next));
        out.push_back(hrefOf(tokens[i]) + "|" + text);
    }
    out.emplace_back();
}

}  // namespace

std::vector<std::string> pageToExchange(const std::vector<std::string>& pageLines) {
    std::size_t start = 0;
    while (start < pageLines.size() && pageLines[start] != "<tr>") ++start;
    if (start == pageLines.size()) throw listIndexError(static_cast<long long>(start));
    std::vector<std::string> out;
    for (std::size_t i = start + 1; i < pageLines.size(); ++i) {
        std::vector<std::string> tokens = tokenizePageLine(blankTrim(pageLines[i]));
        if (tokenAt(tokens, 0).find("<td") == std::string::npos) continue;  // rows, footer
        if (tokenAt(tokens, 2) == "&nbsp;") continue;                       // filler cells
        readCell(tokens, out);
    }
    return out;
}

std::string exchangeNameFor(const std::string& pagePath) {
    std::string name = fileNameOf(pagePath);
    return folderOf(pagePath) + name.substr(0, name.find('.')) + ".tex";
}

std::string importPage(const std::string& pagePath) {
    std::vector<std::string> lines = pageToExchange(readImportLines(pagePath));
    std::string target = exchangeNameFor(pagePath);
    writeLines(target, lines);
    return target;
}

}  // namespace mirel
