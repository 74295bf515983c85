#pragma once
// Bookmarks read from a browser's own store (a Firefox or Chromium profile) become
// sections the way the bookmark file import makes them: a folder is a section named by
// its path, its names joined with " / "; links go to their folder's section as
// address|title. The reader walks the store from each root and tells the builder what
// it meets, in the browser's order; nothing is merged until the whole store is read.
#include <string>
#include <string_view>
#include <vector>

#include "exchange/bookmarks.h"
#include "platform/codepage/outsidedoor.h"

namespace mirel {

class CatalogueDocument;
class CodePage;
class ScriptLinks;

struct ImportedSection {
    std::string entry;  // stored bytes
    std::vector<std::string> lines;
};

// What the store may make is bounded as in the bookmark file import (BookmarkLimits):
// the builder throws the ImportBudget's Error, naming `file`, once it makes more.
// Addresses come in through `door`; one that would run code goes to `scripts`, and
// into its section only when they are kept (without `scripts` it is left out).
class BrowserTreeBuilder {
public:
    BrowserTreeBuilder(const CodePage& stored, Door door, const std::string& file,
                       ScriptLinks* scripts = nullptr, const BookmarkLimits& limits = {});

    // A root whose own links go to the section "Bookmarks" and whose folders become
    // top-level sections (Firefox's bookmarks menu, as its bookmark file lays it out).
    void beginTopRoot();
    // A root that is a folder of its own, named `name` (the toolbar, "Other
    // bookmarks"); it becomes a section only when it holds something.
    void beginNamedRoot(std::string_view name);
    void endRoot();

    // Titles, names and addresses are UTF-8 as the browser stores them. Titles and
    // folder names are outside text (outsidetext.h); a line break is a space and "|"
    // never splits a field. Addresses go through the door (outsidedoor.h).
    void beginFolder(std::string_view title);
    void endFolder();
    void link(std::string_view title, std::string_view url);

    // The sections in the order their folders start; a folder's links in order.
    std::vector<ImportedSection> take();

private:
    struct Level {
        std::string path;     // stored; "" for the top
        std::size_t section;  // index in sections_, or npos before it is made
        std::string entry;    // the section's entry text, made when needed
        bool lazy = false;    // a named root: its section waits for content
        bool deep = false;    // past the depth limit: links go to the level above
    };
    std::size_t sectionOf(Level& level);
    std::string stored(std::string_view utf8) const;
    std::string outside(std::string_view utf8) const;

    const CodePage& stored_;
    Door door_;
    ScriptLinks* scripts_;
    ImportBudget budget_;
    std::vector<Level> stack_;
    std::vector<ImportedSection> sections_;
};

// Merges the sections into the catalogue, then rebuilds its lists.
void mergeImported(std::vector<ImportedSection>&& sections, CatalogueDocument& doc);

}  // namespace mirel
