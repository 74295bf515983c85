#include "exchange/chromiumbookmarks.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "exchange/browsertree.h"
#include "platform/error.h"

namespace mirel {

namespace {

using nlohmann::json;

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string why(const json::exception& e) {
    std::string s = e.what();
    const std::size_t tag = s.find("] ");
    return tag == std::string::npos ? s : s.substr(tag + 2);
}

const json* member(const json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::string stringMember(const json& object, const char* name) {
    const json* v = member(object, name);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// A folder's children, depth first, without recursion: a file may nest deeply.
void walk(const json& children, const std::string& path, BrowserTreeBuilder& out) {
    struct Frame {
        const json* items;
        std::size_t next;
    };
    std::vector<Frame> stack{{&children, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.items->size()) {
            stack.pop_back();
            if (!stack.empty()) out.endFolder();
            continue;
        }
        const json& node = (*f.items)[f.next++];
        const std::string type = stringMember(node, "type");
        const json* url = member(node, "url");
        const json* kids = member(node, "children");
        if (type == "url" && url && url->is_string()) {
            out.link(stringMember(node, "name"), url->get_ref<const std::string&>());
        } else if (type == "folder" && kids && kids->is_array()) {
            out.beginFolder(stringMember(node, "name"));
            stack.push_back({kids, 0});
        } else {
            throw Error(path +
                        ": not a Chromium bookmark file (an entry is neither a folder nor "
                        "a link)");
        }
    }
}

}  // namespace

void parseChromiumBookmarks(std::string_view text, const std::string& path,
                            BrowserTreeBuilder& out) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw Error(path + ": not a Chromium bookmark file (" + why(e) + ")");
    }
    const json* roots = member(doc, "roots");
    static const struct {
        const char* key;
        const char* name;  // when the file gives none
    } kRoots[] = {{"bookmark_bar", "Bookmarks bar"},
                  {"other", "Other bookmarks"},
                  {"synced", "Mobile bookmarks"}};
    bool any = false;
    for (const auto& k : kRoots) {
        const json* root = roots ? member(*roots, k.key) : nullptr;
        if (!root) continue;
        const json* children = member(*root, "children");
        if (!children || !children->is_array())
            throw Error(path + ": not a Chromium bookmark file (the root \"" + k.key +
                        "\" holds no list)");
        any = true;
        std::string name = stringMember(*root, "name");
        out.beginNamedRoot(name.empty() ? k.name : name);
        walk(*children, path, out);
        out.endRoot();
    }
    if (!any) throw Error(path + ": not a Chromium bookmark file (no bookmark roots in it)");
}

std::string chromiumProfileName(std::string_view localState, const std::string& folderName) {
    try {
        const json doc = json::parse(localState.begin(), localState.end());
        const json* profile = member(doc, "profile");
        const json* cache = profile ? member(*profile, "info_cache") : nullptr;
        const json* entry = cache ? member(*cache, folderName.c_str()) : nullptr;
        return entry ? stringMember(*entry, "name") : std::string();
    } catch (const json::exception&) {
        return {};
    }
}

}  // namespace mirel
