#include "exchange/chromiumbookmarks.h"

#include <cstdint>
#include <istream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "exchange/browsertree.h"
#include "platform/error.h"

namespace mirel {

namespace {

using nlohmann::json;

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string why(const std::string& what) {
    const std::size_t tag = what.find("] ");
    return tag == std::string::npos ? what : what.substr(tag + 2);
}

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

// An entry of the file as far as it matters here; the rest (dates, ids, meta data)
// is never held.
struct Node {
    enum class Type : std::uint8_t { Other, Url, Folder };
    Type type = Type::Other;
    std::string name, url;
    bool urlIsText = false;
    bool hasList = false;  // "children" is a list
    std::uint32_t first = kNone, last = kNone, next = kNone;
};

// The roots as the browser names them when the file gives no name.
constexpr struct {
    const char* key;
    const char* name;
} kRoots[] = {{"bookmark_bar", "Bookmarks bar"},
              {"other", "Other bookmarks"},
              {"synced", "Mobile bookmarks"}};

// Reads the file in one pass into the entries above (nlohmann/json's SAX interface),
// so a large file is held once, as the names and addresses it holds, and never as a
// document tree besides; those count against the import's limits as they come.
class Reader : public json::json_sax_t {
public:
    Reader(const std::string& path, const BookmarkLimits& limits)
        : path_(path), budget_(path, "a folder there", "it", limits) {}

    std::vector<Node> nodes;
    std::uint32_t roots[3] = {kNone, kNone, kNone};
    bool rootBroken[3] = {false, false, false};
    std::string error;

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }

    bool string(string_t& value) override {
        if (stack_.empty()) return true;  // a file that is one string
        Frame& f = stack_.back();
        if (f.in == In::Node) {
            Node& n = nodes[f.node];
            switch (f.key) {
                case Key::Type:
                    n.type = value == "url"      ? Node::Type::Url
                             : value == "folder" ? Node::Type::Folder
                                                 : Node::Type::Other;
                    break;
                case Key::Name:
                    budget_.made(value.size());
                    n.name = std::move(value);
                    break;
                case Key::Url:
                    budget_.made(value.size());
                    n.url = std::move(value);
                    n.urlIsText = true;
                    break;
                default:
                    break;
            }
            f.key = Key::Other;
            return true;
        }
        return scalar();
    }

    bool start_object(std::size_t) override {
        if (stack_.empty()) {
            stack_.push_back({In::Top});
            return true;
        }
        Frame& f = stack_.back();
        if (f.in == In::Top && f.key == Key::Roots) {
            f.key = Key::Other;
            stack_.push_back({In::Roots});
        } else if (f.in == In::Roots && f.key == Key::Root) {
            f.key = Key::Other;
            roots[f.root] = newNode();
            stack_.push_back({In::Node, roots[f.root]});
        } else if (f.in == In::List) {
            const std::uint32_t child = newNode();
            Node& parent = nodes[f.node];
            if (parent.last == kNone)
                parent.first = child;
            else
                nodes[parent.last].next = child;
            parent.last = child;
            stack_.push_back({In::Node, child});
        } else {
            return skipContainer(f);
        }
        return true;
    }

    bool key(string_t& name) override {
        Frame& f = stack_.back();
        f.key = Key::Other;
        if (f.in == In::Top) {
            if (name == "roots") f.key = Key::Roots;
        } else if (f.in == In::Roots) {
            for (int k = 0; k < 3; ++k)
                if (name == kRoots[k].key) {
                    f.key = Key::Root;
                    f.root = k;
                }
        } else if (f.in == In::Node) {
            if (name == "type")
                f.key = Key::Type;
            else if (name == "name")
                f.key = Key::Name;
            else if (name == "url")
                f.key = Key::Url;
            else if (name == "children")
                f.key = Key::Children;
        }
        return true;
    }

    bool end_object() override { return end(); }

    bool start_array(std::size_t) override {
        if (stack_.empty()) {
            stack_.push_back({In::Skip});
            return true;
        }
        Frame& f = stack_.back();
        if (f.in == In::Node && f.key == Key::Children) {
            f.key = Key::Other;
            nodes[f.node].hasList = true;
            stack_.push_back({In::List, f.node});
            return true;
        }
        return skipContainer(f);
    }

    bool end_array() override { return end(); }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        error = why(e.what());
        return false;
    }

private:
    enum class In { Top, Roots, Node, List, Skip };
    enum class Key { Other, Roots, Root, Type, Name, Url, Children };
    struct Frame {
        In in;
        std::uint32_t node = kNone;
        Key key = Key::Other;
        int root = 0;
    };

    std::uint32_t newNode() {
        nodes.emplace_back();
        return static_cast<std::uint32_t>(nodes.size() - 1);
    }

    // A value that is no container.
    bool scalar() {
        if (stack_.empty()) return true;
        Frame& f = stack_.back();
        if (f.in == In::List) return notAnEntry();
        if (f.in == In::Roots && f.key == Key::Root) rootBroken[f.root] = true;
        f.key = Key::Other;
        return true;
    }

    // An object or a list that is not read; what it holds is passed over.
    bool skipContainer(Frame& f) {
        if (f.in == In::List) return notAnEntry();
        if (f.in == In::Roots && f.key == Key::Root) rootBroken[f.root] = true;
        f.key = Key::Other;
        stack_.push_back({In::Skip});
        return true;
    }

    bool end() {
        stack_.pop_back();
        return true;
    }

    [[noreturn]] bool notAnEntry() {
        throw Error(path_ +
                    ": not a Chromium bookmark file (an entry is neither a folder nor a link)");
    }

    const std::string& path_;
    ImportBudget budget_;
    std::vector<Frame> stack_;
};

// A folder's entries, depth first, without recursion: a file may nest deeply. What is
// handed on is let go at once, so the file's text is not held twice.
void walk(std::vector<Node>& nodes, std::uint32_t folder, const std::string& path,
          BrowserTreeBuilder& out) {
    std::vector<std::uint32_t> stack{nodes[folder].first};
    while (!stack.empty()) {
        const std::uint32_t at = stack.back();
        if (at == kNone) {
            stack.pop_back();
            if (!stack.empty()) out.endFolder();
            continue;
        }
        Node& node = nodes[at];
        stack.back() = node.next;
        if (node.type == Node::Type::Url && node.urlIsText) {
            out.link(node.name, node.url);
            std::string().swap(node.name);
            std::string().swap(node.url);
        } else if (node.type == Node::Type::Folder && node.hasList) {
            out.beginFolder(node.name);
            stack.push_back(node.first);
        } else {
            throw Error(path +
                        ": not a Chromium bookmark file (an entry is neither a folder nor a link)");
        }
    }
}

}  // namespace

namespace {

template <class Parse>
void readBookmarks(const Parse& parse, const std::string& path, BrowserTreeBuilder& out,
                   const BookmarkLimits& limits) {
    Reader reader(path, limits);
    if (!parse(reader)) throw Error(path + ": not a Chromium bookmark file (" + reader.error + ")");
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        if (reader.roots[k] == kNone && !reader.rootBroken[k]) continue;
        if (reader.rootBroken[k] || !reader.nodes[reader.roots[k]].hasList)
            throw Error(path + ": not a Chromium bookmark file (the root \"" + kRoots[k].key +
                        "\" holds no list)");
        any = true;
        const Node& root = reader.nodes[reader.roots[k]];
        out.beginNamedRoot(root.name.empty() ? kRoots[k].name : root.name);
        walk(reader.nodes, reader.roots[k], path, out);
        out.endRoot();
    }
    if (!any) throw Error(path + ": not a Chromium bookmark file (no bookmark roots in it)");
}

}  // namespace

void parseChromiumBookmarks(std::string_view text, const std::string& path, BrowserTreeBuilder& out,
                            const BookmarkLimits& limits) {
    readBookmarks([&text](Reader& r) { return json::sax_parse(text.begin(), text.end(), &r); },
                  path, out, limits);
}

void parseChromiumBookmarks(std::istream& in, const std::string& path, BrowserTreeBuilder& out,
                            const BookmarkLimits& limits) {
    readBookmarks(
        [&in](Reader& r) {
            return json::sax_parse(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>(), &r);
        },
        path, out, limits);
}

std::string chromiumProfileName(std::string_view localState, const std::string& folderName) {
    try {
        const json doc = json::parse(localState.begin(), localState.end());
        if (!doc.is_object()) return {};
        const auto profile = doc.find("profile");
        if (profile == doc.end() || !profile->is_object()) return {};
        const auto cache = profile->find("info_cache");
        if (cache == profile->end() || !cache->is_object()) return {};
        const auto entry = cache->find(folderName);
        if (entry == cache->end() || !entry->is_object()) return {};
        const auto name = entry->find("name");
        return name != entry->end() && name->is_string() ? name->get<std::string>() : std::string();
    } catch (const json::exception&) {
        return {};
    }
}

}  // namespace mirel
