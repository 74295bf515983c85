#include "platform/stores/profile.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/text.h"

namespace mirel {

namespace {

std::string_view trimSpaceTab(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// One line of the file: its text and the line end that follows it ("" on a last
// line without one), so a rewrite can give back every byte it did not change.
struct Line {
    std::string_view text;
    std::string_view end;
};

std::vector<Line> splitKeepingEnds(std::string_view data) {
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t e = data.find_first_of("\r\n", i);
        if (e == std::string_view::npos) {
            lines.push_back({data.substr(i), {}});
            break;
        }
        std::size_t len = (data[e] == '\r' && e + 1 < data.size() && data[e + 1] == '\n') ? 2 : 1;
        lines.push_back({data.substr(i, e - i), data.substr(e, len)});
        i = e + len;
    }
    return lines;
}

// The name of a section line ("[ name ]"), or nothing for other lines.
std::optional<std::string_view> sectionName(std::string_view line) {
    std::string_view t = trimSpaceTab(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    auto close = t.find(']');
    if (close != std::string_view::npos) t = t.substr(0, close);
    return trimSpaceTab(t);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// A key line "key = value"; comments and lines without "=" are none.
std::optional<KeyLine> keyLine(std::string_view line) {
    std::string_view t = trimSpaceTab(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyLine{trimSpaceTab(t.substr(0, eq)), trimSpaceTab(t.substr(eq + 1))};
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The file's text up to a NUL byte; empty when it cannot be read.
std::string readText(const std::string& path) {
    std::string data;
    try {
        data = readFileBytes(path);
    } catch (const Error&) {
        return {};
    }
    if (auto nul = data.find('\0'); nul != std::string::npos) data.resize(nul);
    return data;
}

// Calls `onKey(key, value)` for each key line of the first section named `section`
// until it returns false.
template <class OnKey>
void forEachKey(std::string_view text, const std::string& section, OnKey&& onKey) {
    bool inSection = false;
    for (const Line& line : splitKeepingEnds(text)) {
        if (auto name = sectionName(line.text)) {
            if (inSection) break;  // only the first matching section counts
            inSection = equalsAsciiNoCase(*name, section);
            continue;
        }
        if (!inSection) continue;
        auto kl = keyLine(line.text);
        if (!kl) continue;
        std::string_view v = unquote(kl->value);
        if (!onKey(kl->key, v.substr(0, Profile::kMaxValue))) return;
    }
}

// The value of `key` in the first section named `section`, if there is one.
std::optional<std::string> lookup(const std::string& path, const std::string& section,
                                  const std::string& key) {
    const std::string text = readText(path);
    std::optional<std::string> found;
    forEachKey(text, section, [&](std::string_view k, std::string_view v) {
        if (!equalsAsciiNoCase(k, key)) return true;
        found = std::string(v);
        return false;
    });
    return found;
}

bool hasAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

}  // namespace

std::string Profile::readString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    auto v = lookup(path_, section, key);
    return v ? *v : def;
}

std::vector<std::pair<std::string, std::string>> Profile::readSection(
    const std::string& section) const {
    const std::string text = readText(path_);
    std::vector<std::pair<std::string, std::string>> out;
    std::unordered_set<std::string> seen;
    forEachKey(text, section, [&](std::string_view k, std::string_view v) {
        if (seen.insert(asciiUpper(k)).second) out.emplace_back(k, v);  // the first one wins
        return true;
    });
    return out;
}

bool Profile::hasKey(const std::string& section, const std::string& key) const {
    return lookup(path_, section, key).has_value();
}

void Profile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) const {
    // A line break would split the entry and could plant other keys in the file, and
    // a NUL would end the text for every reader, hiding all later keys; such a
    // section, key or value cannot be stored.
    using namespace std::string_view_literals;
    if (hasAny(section, "\r\n\0]"sv) || hasAny(key, "\r\n\0="sv) || hasAny(value, "\r\n\0"sv))
        throw cannotCreate(path_, "the entry cannot be stored on one line");

    std::string data;
    if (fileExists(path_)) {
        try {
            data = readFileBytes(path_);
        } catch (const Error&) {
            throw cannotCreate(path_, "the file cannot be read");
        }
    } else if (directoryExists(path_)) {
        throw cannotCreate(path_, EISDIR);
    }

    const std::vector<Line> lines = splitKeepingEnds(data);
    std::string_view eol = "\r\n";
    for (const Line& l : lines) {
        if (!l.end.empty()) {
            eol = l.end;
            break;
        }
    }

    // Find the first matching section, its first matching key and its last key line.
    std::size_t n = lines.size();
    std::size_t header = n, keyAt = n, lastKey = n;
    for (std::size_t i = 0; i < n; ++i) {
        auto name = sectionName(lines[i].text);
        if (header == n) {
            if (name && equalsAsciiNoCase(*name, section)) header = i;
            continue;
        }
        if (name) break;
        if (auto kl = keyLine(lines[i].text)) {
            lastKey = i;
            if (keyAt == n && equalsAsciiNoCase(kl->key, key)) keyAt = i;
        }
    }

    std::string out;
    out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
    auto emit = [&](std::size_t i) {
        out += lines[i].text;
        out += lines[i].end;
    };

    if (header == n) {
        for (std::size_t i = 0; i < n; ++i) emit(i);
        if (!data.empty() && lines.back().end.empty()) out += eol;
        out += "[" + section + "]";
        out += eol;
        out += key + "=" + value;
        out += eol;
    } else if (keyAt != n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i != keyAt) {
                emit(i);
                continue;
            }
            out += keyLine(lines[i].text)->key;  // the key keeps its spelling
            out += "=" + value;
            out += lines[i].end;
        }
    } else {
        std::size_t after = lastKey != n ? lastKey : header;
        for (std::size_t i = 0; i < n; ++i) {
            emit(i);
            if (i != after) continue;
            if (lines[i].end.empty()) out += eol;
            out += key;
            out += '=';
            out += value;
            out += eol;
        }
    }
    replaceFile(path_, out);
}

}  // namespace mirel
