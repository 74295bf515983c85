#include "platform/registry.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/codepage.h"
#include "platform/progfolder.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace mirel {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kHiveNames[] = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"};

// ---- text: the file holds UTF-8, callers hold code-page bytes ----

std::string toUtf8(std::string_view cpBytes) {
    std::u16string u = CodePage::active().toUtf16(cpBytes);
    icu::UnicodeString s(u.data(), static_cast<int32_t>(u.size()));
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return CodePage::active().fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()), s.length()));
}

std::string foldKey(std::string_view utf8) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    s.foldCase();
    std::string out;
    s.toUTF8String(out);
    return out;
}

// What the registry allows: a key path of at most 512 names below its root key,
// each of at most 255 characters. Deeper keys would make the file's size grow with
// the square of the depth, as every key on the way gets a block with its full path.
constexpr std::size_t kMaxDepth = 512;
constexpr std::size_t kMaxNameChars = 255;

std::size_t utf8Chars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// CR, LF and NUL cannot stand in a line of the file.
bool storable(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// ---- the tree ----

struct Value {
    std::string name;  // UTF-8; empty = the default value
    std::string fold;
    bool isDword = false;
    std::string text;  // UTF-8
    std::uint32_t number = 0;
};

struct Key {
    std::string name;  // UTF-8, case of creation
    std::string fold;
    std::vector<Value> values;
    std::vector<Key> children;

    Key* child(const std::string& f) {
        for (auto& c : children)
            if (c.fold == f) return &c;
        return nullptr;
    }
    Value* value(const std::string& f) {
        for (auto& v : values)
            if (v.fold == f) return &v;
        return nullptr;
    }
    // The child of that name, made when missing; `made` tells whether it was.
    Key& ensure(const std::string& name, bool& made) {
        std::string f = foldKey(name);
        if (Key* k = child(f)) return *k;
        made = true;
        children.push_back(Key{name, std::move(f), {}, {}});
        return children.back();
    }
};

struct Tree {
    Key hives[2];
    Key& root(Hive h) { return hives[h == Hive::CurrentUser ? 0 : 1]; }
};

// A caller's key path (code-page bytes) as UTF-8 parts: a leading or trailing "\" is
// dropped; nullopt for an empty part or an unstorable character.
std::optional<std::vector<std::string>> splitPath(std::string_view key) {
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    std::vector<std::string> parts;
    if (key.empty()) return parts;
    if (!storable(key)) return std::nullopt;
    std::size_t b = 0;
    for (;;) {
        std::size_t e = key.find('\\', b);
        std::string_view part = key.substr(b, e == std::string_view::npos ? e : e - b);
        if (part.empty() || parts.size() == kMaxDepth) return std::nullopt;
        parts.push_back(toUtf8(part));
        if (utf8Chars(parts.back()) > kMaxNameChars) return std::nullopt;
        if (e == std::string_view::npos) break;
        b = e + 1;
    }
    return parts;
}

Key* findKey(Tree& t, Hive hive, const std::vector<std::string>& parts) {
    Key* k = &t.root(hive);
    for (const auto& p : parts) {
        k = k->child(foldKey(p));
        if (!k) return nullptr;
    }
    return k;
}

Key& ensureKey(Tree& t, Hive hive, const std::vector<std::string>& parts, bool& made) {
    Key* k = &t.root(hive);
    for (const auto& p : parts) k = &k->ensure(p, made);
    return *k;
}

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
        if (blankTrim(lines[0]) != kHeader) fail(1, "it does not start with \"" + std::string(kHeader) + "\"");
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
                fail(line_, "a key name longer than " + std::to_string(kMaxNameChars) + " characters");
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
                if (i >= s.size() || (s[i] != '\\' && s[i] != '"')) fail(line_, "a bad escape in a string");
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
            if (hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
                fail(line_, "a bad dword value");
            v.isDword = true;
            v.number = static_cast<std::uint32_t>(std::strtoul(std::string(hex).c_str(), nullptr, 16));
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

Tree load(const std::string& path) {
    Tree t;
    if (!fileExists(path)) return t;
    Parser(path, t).parse(readFileBytes(path));
    return t;
}

// ---- writing the file ----

std::string escaped(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

void emitBlock(const Key& k, const std::string& path, bool isHive, std::vector<std::string>& lines) {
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

void save(const std::string& path, Tree& t) {
    std::vector<std::string> lines{std::string(kHeader), ""};
    emit(t.hives[0], kHiveNames[0], lines);
    emit(t.hives[1], kHiveNames[1], lines);
    std::error_code ec;
    std::string folder = folderOf(path);
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    writeLines(path, lines);
}

const Value* findValue(Tree& t, Hive hive, std::string_view key, std::string_view name) {
    auto parts = splitPath(key);
    if (!parts || !storable(name)) return nullptr;
    Key* k = findKey(t, hive, *parts);
    return k ? k->value(foldKey(toUtf8(name))) : nullptr;
}

}  // namespace

RegistryStore::RegistryStore() : path_(defaultPath()) {}
RegistryStore::RegistryStore(std::string path) : path_(std::move(path)) {}

std::string RegistryStore::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : homeFolder() + "/.config";
    return base + "/mirel/registry.reg";
}

Error RegistryStore::failedToCreateKey(std::string_view key) {
    return Error("Failed to create key " + std::string(key));
}

Error RegistryStore::failedToSetData(std::string_view name) {
    return Error("Failed to set data for '" + std::string(name) + "'");
}

bool RegistryStore::openKey(Hive hive, std::string_view key) const {
    auto parts = splitPath(key);
    if (!parts) return false;
    Tree t = load(path_);
    return findKey(t, hive, *parts) != nullptr;
}

void RegistryStore::createKey(Hive hive, std::string_view key) {
    auto parts = splitPath(key);
    if (!parts) throw failedToCreateKey(key);
    Tree t = load(path_);
    bool made = false;
    ensureKey(t, hive, *parts, made);
    if (!made) return;
    try {
        save(path_, t);
    } catch (const Error&) {
        throw failedToCreateKey(key);
    }
}

std::optional<std::string> RegistryStore::readString(Hive hive, std::string_view key,
                                                     std::string_view name) const {
    Tree t = load(path_);
    const Value* v = findValue(t, hive, key, name);
    if (!v) return std::nullopt;
    if (v->isDword) throw Error("Invalid data type for '" + std::string(name) + "'");
    return fromUtf8(v->text);
}

std::optional<std::uint32_t> RegistryStore::readDword(Hive hive, std::string_view key,
                                                      std::string_view name) const {
    Tree t = load(path_);
    const Value* v = findValue(t, hive, key, name);
    if (!v) return std::nullopt;
    if (!v->isDword) throw Error("Invalid data type for '" + std::string(name) + "'");
    return v->number;
}

namespace {

void setValue(const std::string& path, Hive hive, std::string_view key, std::string_view name,
              const Value& data) {
    auto parts = splitPath(key);
    if (!parts) throw RegistryStore::failedToCreateKey(key);
    if (!storable(name)) throw RegistryStore::failedToSetData(name);
    Tree t = load(path);
    bool made = false;
    Key& k = ensureKey(t, hive, *parts, made);
    Value v = data;
    v.name = toUtf8(name);
    v.fold = foldKey(v.name);
    if (Value* old = k.value(v.fold)) {
        v.name = old->name;  // keeps the case it was created with
        *old = std::move(v);
    } else {
        k.values.push_back(std::move(v));
    }
    try {
        save(path, t);
    } catch (const Error&) {
        throw RegistryStore::failedToSetData(name);
    }
}

}  // namespace

void RegistryStore::writeString(Hive hive, std::string_view key, std::string_view name,
                                std::string_view value) {
    if (!storable(value)) throw failedToSetData(name);
    Value v;
    v.text = toUtf8(value);
    setValue(path_, hive, key, name, v);
}

void RegistryStore::writeDword(Hive hive, std::string_view key, std::string_view name,
                               std::uint32_t value) {
    Value v;
    v.isDword = true;
    v.number = value;
    setValue(path_, hive, key, name, v);
}

bool RegistryStore::deleteKey(Hive hive, std::string_view key) {
    auto parts = splitPath(key);
    if (!parts || parts->empty()) return false;
    Tree t = load(path_);
    std::vector<std::string> parentParts(parts->begin(), parts->end() - 1);
    Key* parent = findKey(t, hive, parentParts);
    if (!parent) return false;
    std::string f = foldKey(parts->back());
    auto it = std::find_if(parent->children.begin(), parent->children.end(),
                           [&](const Key& c) { return c.fold == f; });
    if (it == parent->children.end()) return false;
    parent->children.erase(it);
    save(path_, t);
    return true;
}

bool RegistryStore::deleteValue(Hive hive, std::string_view key, std::string_view name) {
    auto parts = splitPath(key);
    if (!parts || !storable(name)) return false;
    Tree t = load(path_);
    Key* k = findKey(t, hive, *parts);
    if (!k) return false;
    std::string f = foldKey(toUtf8(name));
    auto it = std::find_if(k->values.begin(), k->values.end(),
                           [&](const Value& v) { return v.fold == f; });
    if (it == k->values.end()) return false;
    k->values.erase(it);
    save(path_, t);
    return true;
}

}  // namespace mirel
