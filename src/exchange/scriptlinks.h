#pragma once
// Links whose address would run code in the start page (javascript:, vbscript: or
// data:, in any spelling: platform/codepage/outsidedoor.h), met by an import of a
// bookmark file, a browser profile or a Favorites folder. They are left out and named,
// unless the user keeps them (a user's own bookmarklets); either way each one is
// counted, so the import can say which.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class CatalogueDocument;

struct ScriptLink {
    std::string entry;  // the section's entry text, stored
    std::string line;   // the link line, stored
};

class ScriptLinks {
public:
    explicit ScriptLinks(bool keep = false) : keep_(keep) {}

    bool keep() const { return keep_; }
    // A link whose address runs code: whether it goes in (only when kept). It is
    // remembered with its section either way.
    bool admit(std::string_view entry, const std::string& line);
    // The line remembered last, for what follows it in the file (a description).
    std::string& last() { return links_.back().line; }

    const std::vector<ScriptLink>& links() const { return links_; }
    bool empty() const { return links_.empty(); }
    // The links left out, merged after all (the user chose to keep them); nothing
    // when they went in already.
    void mergeLeftOut(CatalogueDocument& doc);

private:
    bool keep_;
    std::vector<ScriptLink> links_;
};

// What to tell the user of the links left out of the import of `from` (UTF-8): how
// many and why, then one line per link, at most `limit` lines and then how many more.
// Empty when none was left out.
std::string scriptLinksReport(const ScriptLinks& links, const std::string& from,
                              std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace mirel
