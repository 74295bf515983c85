#include "platform/stores/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry_tree.h"
#include "platform/text.h"

namespace mirel {

using namespace registry;

namespace {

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

std::optional<std::string> RegistryStore::readUtf8String(Hive hive, std::string_view key,
                                                         std::string_view name) const {
    Tree t = load(path_);
    const Value* v = findValue(t, hive, key, name);
    if (!v) return std::nullopt;
    if (v->isDword) throw Error("Invalid data type for '" + std::string(name) + "'");
    return v->text;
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
        // Setting the value it holds changes nothing: the file is left alone (every
        // start registers the program again).
        if (!made && old->isDword == v.isDword && old->text == v.text && old->number == v.number)
            return;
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

void RegistryStore::writeUtf8String(Hive hive, std::string_view key, std::string_view name,
                                    std::string_view utf8) {
    if (!storable(utf8) || !isUtf8(utf8)) throw failedToSetData(name);
    Value v;
    v.text = std::string(utf8);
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