#include "catalogue/settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {
constexpr const char* kMain = "Main";

// Decimal with an optional sign, or hexadecimal after "0x"/"0X"; the whole value must
// be the number.
bool parseInteger(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* begin = s.c_str();
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        begin += 2;
        base = 16;
        if (*begin == '-' || *begin == '+') return false;
    }
    if (*begin == ' ' || *begin == '\t') return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(begin, &end, base);
    if (errno != 0 || end == begin || *end != '\0') return false;
    if (base == 16) {
        if (v > 0xFFFFFFFFLL) return false;
        out = static_cast<int>(static_cast<unsigned int>(v));  // like a 32-bit register
        return true;
    }
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// A line break inside a value would split the key and let the rest of the text act as
// new lines of the file; a NUL would end the file for every reader.
std::string oneLine(std::string v) {
    for (char& c : v)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return v;
}
}  // namespace

std::string defaultPageFile() { return homeFolder() + "/links.htm"; }

std::string defaultHeadLine(const std::string& charset) {
    return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\">";
}

std::string Settings::readString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    return profile_.readString(section, key, def);
}

int Settings::readInteger(const std::string& section, const std::string& key, int def) const {
    int v = 0;
    return parseInteger(profile_.readString(section, key, ""), v) ? v : def;
}

bool Settings::readBool(const std::string& section, const std::string& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void Settings::writeString(const std::string& section, const std::string& key,
                           const std::string& value) const {
    profile_.writeString(section, key, oneLine(value));
}

void Settings::writeInteger(const std::string& section, const std::string& key, int value) const {
    profile_.writeString(section, key, std::to_string(value));
}

void Settings::writeBool(const std::string& section, const std::string& key, bool value) const {
    profile_.writeString(section, key, value ? "1" : "0");
}

MainSettings Settings::readMain() const {
    MainSettings m;
    m.language = readString(kMain, "Language", m.language);
    m.tex = readString(kMain, "Tex", m.tex);
    m.title = readString(kMain, "Title", "");
    m.foot = readString(kMain, "Foot", "");
    m.col = readInteger(kMain, "Col", m.col);
    m.file = readString(kMain, "File", defaultPageFile());
    m.css = readString(kMain, "CSS", m.css);
    m.target = readString(kMain, "Target", "");
    m.savePath = readString(kMain, "SavePath", m.savePath);
    m.confirmDel = readBool(kMain, "ConfirmDel", true);
    m.pageSearch = readBool(kMain, "PageSearch", false);
    m.icons = readBool(kMain, "Icons", false);
    return m;
}

std::string Settings::readCodePage() const { return readString(kMain, "CodePage", ""); }

void Settings::applyCodePage() const {
    const std::string name = readCodePage();
    try {
        CodePage::setActive(name.empty() ? "windows-1251" : name);
    } catch (const Error& e) {
        throw Error("[Main] CodePage=" + name + " in " + path() + ": " + e.what());
    }
}

std::vector<std::string> Settings::readHeadLines(const std::string& charset) const {
    // One read of the file: a key lookup per item would read it twice per item.
    const auto meta = profile_.readSection("Meta");
    int count = 0;
    std::vector<std::pair<int, const std::string*>> items;
    for (const auto& [key, value] : meta) {
        if (equalsAsciiNoCase(key, "Count")) {
            if (!parseInteger(value, count)) count = 0;
            continue;
        }
        // "Item" + n, n without leading zeros.
        if (key.size() < 5 || key.size() > 14 ||
            !equalsAsciiNoCase(std::string_view(key).substr(0, 4), "Item"))
            continue;
        const std::string digits = key.substr(4);
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (digits.size() > 1 && digits.front() == '0') continue;
        const long long n = std::stoll(digits);
        if (n <= INT_MAX) items.emplace_back(static_cast<int>(n), &value);
    }
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    for (const auto& [n, value] : items) {
        if (n >= count) break;
        lines.push_back(*value);
    }
    if (lines.empty()) lines.push_back(defaultHeadLine(charset));
    return lines;
}

int Settings::readColWidth1(int gridWidth) const {
    // Rounded to the nearest integer, a half to the even neighbour.
    const int def = static_cast<int>(std::nearbyint(gridWidth / 3.0));
    return readInteger("ColWidth", "Col1", def);
}

int Settings::readColWidth2(int gridWidth, int col1) const {
    return readInteger("ColWidth", "Col2", gridWidth - col1 - 20);
}

void Settings::writeConfig(const ConfigValues& v) const {
    writeString(kMain, "Tex", v.tex);
    writeString(kMain, "Title", v.title);
    writeString(kMain, "Language", v.language);
    writeInteger(kMain, "Col", v.col);
    writeString(kMain, "File", v.file);
    writeString(kMain, "CSS", v.css);
    writeString(kMain, "Foot", v.foot);
    writeString(kMain, "Target", v.target);
    writeBool(kMain, "ConfirmDel", v.confirmDel);
    for (const auto& [key, value] :
         {std::pair{"PageSearch", v.pageSearch}, std::pair{"Icons", v.icons}})
        if (value || profile_.hasKey(kMain, key)) writeBool(kMain, key, value);
}

void Settings::writeColWidths(int col1, int col2) const {
    writeInteger("ColWidth", "Col1", col1);
    writeInteger("ColWidth", "Col2", col2);
}

void Settings::writeSavePath(const std::string& folder) const {
    writeString(kMain, "SavePath", folder);
}

}  // namespace mirel
