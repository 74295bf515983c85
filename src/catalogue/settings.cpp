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

const std::vector<SettingInfo>& settingKeys() {
#define MIREL_SETTING_TEXT(id, section, key, fallback) {#id, section, key, "text"},
#define MIREL_SETTING_INTEGER(id, section, key, fallback, least) {#id, section, key, "integer"},
#define MIREL_SETTING_FLAG(id, section, key, fallback) {#id, section, key, "flag"},
    static const std::vector<SettingInfo> keys = {
        MIREL_SETTINGS(MIREL_SETTING_TEXT, MIREL_SETTING_INTEGER, MIREL_SETTING_FLAG)};
#undef MIREL_SETTING_TEXT
#undef MIREL_SETTING_INTEGER
#undef MIREL_SETTING_FLAG
    return keys;
}

std::string Settings::readString(std::string_view section, std::string_view key,
                                 const std::string& def) const {
    return profile_.readString(std::string(section), std::string(key), def);
}

void Settings::writeString(std::string_view section, std::string_view key,
                           const std::string& value) const {
    profile_.writeString(std::string(section), std::string(key), oneLine(value));
}

std::string Settings::get(const TextSetting& s) const {
    return readString(s.section, s.key, std::string(s.fallback));
}

std::string Settings::get(const TextSetting& s, const std::string& fallback) const {
    return readString(s.section, s.key, fallback);
}

int Settings::get(const IntegerSetting& s) const { return get(s, s.fallback); }

int Settings::get(const IntegerSetting& s, int fallback) const {
    int v = 0;
    if (!parseInteger(readString(s.section, s.key, ""), v)) v = fallback;
    return std::max(v, s.least);
}

bool Settings::get(const FlagSetting& s) const {
    int v = 0;
    return parseInteger(readString(s.section, s.key, ""), v) ? v != 0 : s.fallback;
}

void Settings::set(const TextSetting& s, const std::string& value) const {
    writeString(s.section, s.key, value);
}

void Settings::set(const IntegerSetting& s, int value) const {
    writeString(s.section, s.key, std::to_string(value));
}

void Settings::set(const FlagSetting& s, bool value) const {
    writeString(s.section, s.key, value ? "1" : "0");
}

MainSettings Settings::readMain() const {
    MainSettings m;
    m.language = get(setting::Language);
    m.tex = get(setting::Tex);
    m.title = get(setting::Title);
    m.foot = get(setting::Foot);
    m.col = get(setting::Col);
    m.file = get(setting::File, defaultPageFile());
    m.css = get(setting::Css);
    m.target = get(setting::Target);
    m.savePath = get(setting::SavePath);
    m.confirmDel = get(setting::ConfirmDel);
    m.pageSearch = get(setting::PageSearch);
    m.icons = get(setting::Icons);
    return m;
}

std::string Settings::readCodePage() const { return get(setting::CodePage); }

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
    const auto meta = profile_.readSection(std::string(setting::HeadLineCount.section));
    const std::string_view item = setting::HeadLineItem.key;
    int count = 0;
    std::vector<std::pair<int, const std::string*>> items;
    for (const auto& [key, value] : meta) {
        if (equalsAsciiNoCase(key, setting::HeadLineCount.key)) {
            if (!parseInteger(value, count)) count = 0;
            continue;
        }
        // "Item" + n, n without leading zeros.
        if (key.size() <= item.size() || key.size() > item.size() + 10 ||
            !equalsAsciiNoCase(std::string_view(key).substr(0, item.size()), item))
            continue;
        const std::string digits = key.substr(item.size());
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
    return get(setting::ColWidth1, def);
}

int Settings::readColWidth2(int gridWidth, int col1) const {
    return get(setting::ColWidth2, gridWidth - col1 - 20);
}

void Settings::writeConfig(const ConfigValues& v) const {
    set(setting::Tex, v.tex);
    set(setting::Title, v.title);
    // The default language, never chosen and with no such file, stays unwritten: the
    // next start reads the same default, and no setting names a file that is not there.
    const bool unchosenDefault = v.language == setting::Language.fallback &&
                                 !profile_.hasKey(std::string(setting::Language.section),
                                                  std::string(setting::Language.key)) &&
                                 !fileExists(resolveInFolder(folderOf(path()), v.language));
    if (!unchosenDefault) set(setting::Language, v.language);
    set(setting::Col, v.col);
    set(setting::File, v.file);
    set(setting::Css, v.css);
    set(setting::Foot, v.foot);
    set(setting::Target, v.target);
    set(setting::ConfirmDel, v.confirmDel);
    // Each only when it is set or the file holds it already, so a file that never had
    // them keeps its bytes.
    for (const FlagSetting* key : {&setting::PageSearch, &setting::Icons}) {
        const bool value = key == &setting::PageSearch ? v.pageSearch : v.icons;
        if (value || profile_.hasKey(std::string(key->section), std::string(key->key)))
            set(*key, value);
    }
}

void Settings::writeColWidths(int col1, int col2) const {
    set(setting::ColWidth1, col1);
    set(setting::ColWidth2, col2);
}

void Settings::writeSavePath(const std::string& folder) const { set(setting::SavePath, folder); }

}  // namespace mirel
