#pragma once
// The page generator: the whole catalogue as one static HTML page.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "catalogue/section.h"
#include "catalogue/sectionnames.h"
#include "page/pageicons.h"
#include "page/targetguard.h"

namespace mirel {

// "<tag class="cls">content</tag>"; the class part only when cls is not empty (a '"'
// in it written as "&quot;"), the closing tag only when `close`.
std::string GetResTag(std::string_view tag, std::string_view cls, std::string_view content,
                      bool close);

// Every "%DATE%" (any ASCII case) becomes the current date in the locale's short
// date format, then every "%TIME%" the current time in its long time format.
std::string ExpandDateTime(std::string_view text);

struct PageInput {
    const std::vector<Section>* sections = nullptr;
    // The same sections held, for a page written later or elsewhere.
    SectionsSnapshot snapshot;
    const SectionNames* names = nullptr;   // section list items
    const SectionNames* styles = nullptr;  // style-name list
    const std::vector<std::string>* headLines = nullptr;
    const std::vector<std::string>* css = nullptr;  // style sheet lines
    std::string title, foot, target;
    int col = 2;  // clamped to 1..20
    // A search field at the top of the page that filters the links as the user types
    // ([Main] PageSearch=1); without it the page has none of its lines.
    bool search = false;
    // The links' icons ([Main] Icons=1, pageicons.h): a style element after the style
    // sheet and a class on every link; none: the page has neither.
    std::shared_ptr<PageIcons> icons;
    // Files the page may never replace (see targetguard.h); writePage refuses them.
    std::vector<GuardedFile> guarded;
};

// The catalogue part of a page input: sections, section list items and style names.
PageInput pageInputFor(const CatalogueDocument& doc);

// The lines of the page's search field: a field, and a small script that hides the
// links whose text, address and description do not hold what is typed (without
// regard to case) and the section cells left without a link, and lets the keyboard
// drive it (typing anywhere, "/", the arrow keys, Enter, Esc). ASCII only.
const std::vector<std::string>& pageSearchLines();

// Stored text goes into the page unchanged, so markup typed on purpose stays markup,
// except that no value ends its double-quoted attribute early: a '"' in a description
// (title="...") or a style name (class="...") is written as "&quot;".
std::vector<std::string> buildPage(const PageInput& in);
// Writes the bytes of the page (CR LF after every line) straight into `out`.
// `afterCell`, when given, runs after every section cell and whenever `out` holds a
// chunk's worth (to drain `out`), so `out` never holds much more than a chunk and the
// longest anchor.
void buildPageBytes(const PageInput& in, std::string& out,
                    const std::function<void()>& afterCell = {});
// Writes the page of the catalogue file at `catalogue`, read by the window's rules, to
// `path` in one pass over the file, read piece by piece: each cell goes out as its
// lines are read, and nothing is held but a piece of the file and its longest line.
// `in` gives everything but the sections. Throws Error "Cannot open file <catalogue>"
// when it cannot be opened (nothing is written) or read (the page stays as it was),
// and as writePage does.
void writePageOfFile(const PageInput& in, const std::string& catalogue, const std::string& path);
// Builds the page and replaces the file at `path` (used as given). Throws
// Error "Cannot create file <path>", and writes nothing when `path` is one of
// `in.guarded` or the program itself.
void writePage(const PageInput& in, const std::string& path);

}  // namespace mirel
