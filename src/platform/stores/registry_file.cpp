#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"
#include "platform/stores/registry_tree.h"
#include "platform/text.h"

namespace mirel::registry {

std::string toUtf8(std::string_view cpBytes) {
    std::u16string u = CodePage::active().toUtf16(cpBytes);
    icu::UnicodeString s(u.data(), static_cast<int32_t>(u.size()));
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return CodePage::active().fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()), s.length()));
}

std::string foldKey(std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    s.foldCase();
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::size_t utf8Chars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kHiveNames[] = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"};

// ---- reading the file ----

class Parser {
public:
    Parser(const std::string& path, Tree& tree) : path_(path), tree_(tree) {}

    void parse(std::string_view bytes) {
        // A NUL would end the text early and the rest would be lost on the next write.
        if (bytes.find('\0') != std::string_view::npos) fail(0, "it holds a NUL byte");
        if (startsWith(bytes, kBom)) bytes.remove_prefix(kBom.size());
        std::vector<std::string> lines = splitLines(bytes);
        if (lines.empty()) return;  // an empty file is an empty store
        if (blankTrim(lines[0]) != kHeader)
            fail(1, "it does not start with \"" + std::string(kHeader) + "\"");
        Key* current = nullptr;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            line_ = i + 1;
            std::string_view s = blankTrim(lines[i]);
            if (s.empty() || s.front() == ';') continue;
            if (s.front() == '[')
                current = &keyLine(s);
            else if (s.front() == '@' || s.front() == '"')
                valueLine(s, current);
            else
                fail(line_, "unexpected text");
        }
    }

private:
    [[noreturn]] void fail(std::size_t line, const std::string& what) const {
        std::string where = line ? " at line " + std::to_string(line) : std::string();
        throw Error("The registry store " + path_ + " is damaged" + where + " (" + what +
                    "); it is left unchanged");
    }

    Key& keyLine(std::string_view s) {
        if (s.back() != ']') fail(line_, "a key line without \"]\"");
        std::string_view inner = s.substr(1, s.size() - 2);
        if (!inner.empty() && inner.front() == '-') fail(line_, "key deletions are not supported");
        std::size_t slash = inner.find('\\');
        std::string_view hiveName = inner.substr(0, slash);
        Hive hive;
        if (equalsAsciiNoCase(hiveName, kHiveNames[0]))
            hive = Hive::CurrentUser;
        else if (equalsAsciiNoCase(hiveName, kHiveNames[1]))
            hive = Hive::ClassesRoot;
        else
            fail(line_, "unknown root key");
        Key* k = &tree_.root(hive);
        if (slash == std::string_view::npos) return *k;
        std::string_view rest = inner.substr(slash + 1);
        const std::vector<std::string_view> parts = fieldsKeepEmpty(rest);
        if (parts.size() > kMaxDepth)
            fail(line_, "a key more than " + std::to_string(kMaxDepth) + " levels deep");
        bool made = false;
        for (std::string_view part : parts) {
            if (part.empty()) fail(line_, "an empty key name");
            if (utf8Chars(part) > kMaxNameChars)
                fail(line_,
                     "a key name longer than " + std::to_string(kMaxNameChars) + " characters");
            k = &k->ensure(std::string(part), made);
        }
        return *k;
    }

    static std::vector<std::string_view> fieldsKeepEmpty(std::string_view s) {
        std::vector<std::string_view> out;
        std::size_t b = 0;
        for (;;) {
            std::size_t e = s.find('\\', b);
            out.push_back(s.substr(b, e == std::string_view::npos ? e : e - b));
            if (e == std::string_view::npos) return out;
            b = e + 1;
        }
    }

    std::string quoted(std::string_view s, std::size_t& i) const {
        std::string out;
        ++i;  // the opening quote
        while (i < s.size()) {
            char c = s[i++];
            if (c == '"') return out;
            if (c == '\\') {
                if (i >= s.size() || (s[i] != '\\' && s[i] != '"'))
                    fail(line_, "a bad escape in a string");
                c = s[i++];
            }
            out += c;
        }
        fail(line_, "a string without its closing quote");
    }

    void valueLine(std::string_view s, Key* current) {
        if (!current) fail(line_, "a value before the first key");
        std::size_t i = 0;
        std::string name;
        if (s.front() == '@')
            i = 1;
        else
            name = quoted(s, i);
        if (i >= s.size() || s[i] != '=') fail(line_, "no \"=\" after the value name");
        ++i;
        Value v;
        v.name = name;
        v.fold = foldKey(name);
        std::string_view data = s.substr(i);
        if (startsWith(data, "\"")) {
            std::size_t j = 0;
            v.text = quoted(data, j);
            if (j != data.size()) fail(line_, "text after a string value");
        } else if (data.size() > 6 && equalsAsciiNoCase(data.substr(0, 6), "dword:")) {
            std::string_view hex = data.substr(6);
            if (hex.size() > 8 ||
                hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
                fail(line_, "a bad dword value");
            v.isDword = true;
            v.number =
                static_cast<std::uint32_t>(std::strtoul(std::string(hex).c_str(), nullptr, 16));
        } else {
            fail(line_, "an unsupported value type");
        }
        if (Value* old = current->value(v.fold))
            *old = std::move(v);
        else
            current->values.push_back(std::move(v));
    }

    const std::string& path_;
    Tree& tree_;
    std::size_t line_ = 0;
};

}  // namespace

Tree load(const std::string& path) {
    Tree t;
    if (!fileExists(path)) return t;
    Parser(path, t).parse(readFileBytes(path));
    return t;
}

namespace {

// ---- writing the file ----

std::string escaped(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

void emitBlock(const Key& k, const std::string& path, bool isHive,
               std::vector<std::string>& lines) {
    if (!isHive || !k.values.empty()) {
        lines.push_back("[" + path + "]");
        for (const auto& v : k.values) {
            std::string line = v.name.empty() ? "@=" : escaped(v.name) + "=";
            if (v.isDword) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(v.number));
                line += buf;
            } else {
                line += escaped(v.text);
            }
            lines.push_back(std::move(line));
        }
        lines.push_back("");
    }
}

// Depth first, children sorted, with a stack of our own: the depth is bounded, but
// a loop costs nothing and keeps the file from deciding how deep the call stack goes.
void emit(Key& hive, const std::string& hiveName, std::vector<std::string>& lines) {
    struct Item {
        Key* key;
        std::string path;
    };
    std::vector<Item> stack{{&hive, hiveName}};
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        emitBlock(*item.key, item.path, item.key == &hive, lines);
        auto& children = item.key->children;
        std::sort(children.begin(), children.end(),
                  [](const Key& a, const Key& b) { return a.fold < b.fold; });
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.push_back({&*c, item.path + "\\" + c->name});
    }
}

}  // namespace

void save(const std::string& path, Tree& t) {
    std::vector<std::string> lines{std::string(kHeader), ""};
    emit(t.hives[0], kHiveNames[0], lines);
    emit(t.hives[1], kHiveNames[1], lines);
    std::error_code ec;
    std::string folder = folderOf(path);
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    writeLines(path, lines);
}

}  // namespace mirel::registry
