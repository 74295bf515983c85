#include "page/stylesheet.h"

#include <algorithm>
#include <cstdio>

#include "platform/codepage/codepage.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"

namespace mirel {

std::vector<std::string> listStyleSheets(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& n : listMatching(folder, "*.css"))
        if (fileExists(folder + n)) names.push_back(std::move(n));
    const CodePage& cp = CodePage::active();
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return cp.foldKey(a) < cp.foldKey(b);
    });
    return names;
}

namespace {
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
}  // namespace

HexRun hexRunAt(std::string_view line, std::size_t column) {
    if (column >= line.size()) return {column, column};
    std::size_t begin = column + 1;
    if (isHex(line[column])) {
        begin = column;
        while (begin > 0 && isHex(line[begin - 1])) --begin;
    }
    std::size_t end = column + 1;
    while (end < line.size() && isHex(line[end])) ++end;
    if (begin >= end) return {column, column};
    return {begin, end};
}

Rgb colourFromHex(std::string_view d) {
    auto pair = [&](std::size_t from) {
        return from < d.size() ? d.substr(from, 2) : std::string_view();
    };
    std::string digits;
    digits += pair(4);
    digits += pair(2);
    digits += pair(0);
    unsigned long v = 0;
    for (char c : digits) {
        int x = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * 16 + static_cast<unsigned long>(x);
    }
    return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>((v >> 16) & 0xFF)};
}

std::string hexFromColour(const Rgb& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r & 0xFF, c.g & 0xFF, c.b & 0xFF);
    return buf;
}

}  // namespace mirel
