#pragma once
// Browser bookmark files: the Netscape bookmark HTML that browsers and bookmark
// managers import and export.
//
// Import: every folder becomes a section named by its path from the top, its names
// joined with " / "; links directly at the top go to the section "Bookmarks". Every
// link becomes the line address|title, with |description when the file gives one (<DD>),
// merged with the catalogue's section merge (sections by entry text, lines without
// regard to case): a link the section holds already, from the catalogue or earlier in
// the file, is not added again, so importing twice adds nothing. Text is stored as
// htmltext.h says.
//
// Export: one folder per section in catalogue order (its individual style name kept in
// the folder's MIREL_STYLE attribute, so it comes back), one link per line with a
// description as <DD>. Exported and imported again, a catalogue does not change.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class Catalogue;
class CatalogueDocument;

// The section that takes the links at the top of a file.
inline constexpr const char* kTopBookmarksSection = "Bookmarks";

// What one import may make, so that a small hostile file cannot make a huge
// catalogue (a long folder name is carried by the path of every folder inside it):
// a section's entry text (its folder path, and style) of at most `entry` bytes, and
// at most `total` bytes of entry texts and link lines in all. A browser's own files
// stay far below both.
struct BookmarkLimits {
    std::size_t entry = 4096;
    std::size_t total = std::size_t{128} << 20;
};

// Counts what one import makes against its limits, and refuses the input once it makes
// more: "<what>: <folder> makes a section name of N bytes, more than ..." and "<what>:
// <whole> makes more than ... of sections and links, ...". Both end in "Nothing was
// imported.": an import that is refused merges nothing.
class ImportBudget {
public:
    ImportBudget(std::string what, std::string folder, std::string whole,
                 const BookmarkLimits& limits)
        : what_(std::move(what)), folder_(std::move(folder)), whole_(std::move(whole)),
          limits_(limits) {}
    // A section's entry text of `bytes` (counted in the total too).
    void entry(std::size_t bytes);
    void made(std::size_t bytes);

private:
    std::string what_, folder_, whole_;
    BookmarkLimits limits_;
    std::size_t made_ = 0;
};

class ScriptLinks;

// Receives a folder's section where the folder starts (no lines), then its links in
// one or more batches; the same entry text may come more than once.
using BookmarkSink = std::function<void(std::string_view entry, std::vector<std::string>&& lines)>;

// Reads a bookmark file in one pass. Tolerates tags in any case, missing closing tags,
// separators, comments and attributes of any size. Throws Error
// "<path> is not a browser bookmark file", before the sink hears anything, when the
// text does not start with the bookmark file's DOCTYPE (after a byte order mark and
// white space), and an Error saying which limit, as soon as the file makes more than
// `limits` allow (the sink may have heard part of it by then). A link whose address
// would run code in the page goes to `scripts` (scriptlinks.h), and to the sink only
// when they are kept; without `scripts` it is left out.
void parseBookmarks(std::string_view bytes, const std::string& path, const BookmarkSink& sink,
                    const BookmarkLimits& limits = {}, ScriptLinks* scripts = nullptr);

// Reads the file (a regular file only: readImportBytes) and merges its folders into
// the catalogue, then rebuilds the lists. Nothing is merged when the file cannot be
// read, is no bookmark file or makes more than `limits` allow.
void importBookmarks(const std::string& path, CatalogueDocument& doc,
                     const BookmarkLimits& limits = {}, ScriptLinks* scripts = nullptr);

// The bookmark file of the catalogue, in UTF-8 with CR LF line ends.
std::string formatBookmarks(const Catalogue& cat);
// Writes formatBookmarks as a safe replace of `path`. Throws Error.
void exportBookmarks(const std::string& path, const CatalogueDocument& doc);

}  // namespace mirel
