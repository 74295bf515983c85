#pragma once
// The registry store's key tree and its file (see registry.h), shared by the store's
// operations and the reading and writing of the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::registry {

// The file holds UTF-8, callers hold code-page bytes.
std::string toUtf8(std::string_view cpBytes);
std::string fromUtf8(std::string_view utf8);
// Key and value names compare by their Unicode case folding.
std::string foldKey(std::string_view utf8);

// What the registry allows: a key path of at most 512 names below its root key,
// each of at most 255 characters. Deeper keys would make the file's size grow with
// the square of the depth, as every key on the way gets a block with its full path.
inline constexpr std::size_t kMaxDepth = 512;
inline constexpr std::size_t kMaxNameChars = 255;
std::size_t utf8Chars(std::string_view s);

// CR, LF and NUL cannot stand in a line of the file.
inline bool storable(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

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

// The store's file read into a tree (a missing file is an empty store). Throws Error
// naming the file and the line for a file that does not parse.
Tree load(const std::string& path);
// Replaces the file with the tree, creating its folder when needed. Throws Error.
void save(const std::string& path, Tree& t);

}  // namespace mirel::registry
