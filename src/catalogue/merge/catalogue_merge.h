#pragma once
// The three-way merge of catalogue files: the base (the version both sides started
// from), ours and theirs in, as the bytes of the files; the merged catalogue and a
// report of what came from each side out.
//
// Sections are matched by entry text, link lines by address within their section (a
// line without an address, a blank line, a repeated address and the lines before the
// first header by their text and place). A change made on one side only is taken; the
// same change on both sides is made once; an edit or a move beats a delete; two
// different edits of one link keep ours and name theirs as a conflict. The order is
// ours', with each line that theirs added placed after the line it follows there (the
// order of the side that reordered, when only theirs did).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct MergeOptions {
    // false: no base is known. Nothing is deleted then: the result is the union of both
    // sides, and the report says so.
    bool haveBase = true;
    // A merge that removes more than a fifth of ours' links, and more than five, goes
    // ahead only with this; otherwise the report says it was stopped.
    bool allowLargeRemoval = false;
};

// Changes counted in links (lines with an address) and sections.
struct MergeCounts {
    std::size_t linksAdded = 0, linksDeleted = 0, linksEdited = 0, linksMoved = 0;
    std::size_t sectionsAdded = 0, sectionsDeleted = 0, sectionsRenamed = 0;
    bool any() const {
        return linksAdded || linksDeleted || linksEdited || linksMoved || sectionsAdded ||
               sectionsDeleted || sectionsRenamed;
    }
    bool operator==(const MergeCounts&) const = default;
};

// What the merge could not take from theirs: ours was kept.
struct MergeConflict {
    enum class Kind {
        Edit,    // one link edited differently on both sides: the lines
        Added,   // the same address added on both sides with different lines: the lines
        Rename,  // a section renamed differently: the entry texts
        Move,    // a link moved to different sections: the entry texts
    };
    Kind kind = Kind::Edit;
    std::string section;  // the merged section's entry text
    std::string line;     // Move: the link line
    std::string ours, theirs;
    bool operator==(const MergeConflict&) const = default;
};

struct MergeReport {
    MergeCounts byOurs, byTheirs;  // what each side changed since the base
    MergeCounts intoOurs;          // what the merge changed in ours
    std::vector<MergeConflict> conflicts;
    std::size_t oursLinks = 0;   // the links ours holds
    bool unionFallback = false;  // no base: nothing was deleted
    // The merge would remove more links of ours than the brake lets through without a
    // yes (intoOurs.linksDeleted), and none was given: the caller must not apply it.
    bool stopped = false;
    // A side's text ended at a NUL byte; what followed it is not in the merge.
    bool oursCut = false, theirsCut = false;
};

struct MergeResult {
    std::string merged;  // in the catalogue file's layout (CR LF after every line)
    MergeReport report;
};

// Deterministic; merging a side with itself or with the base gives that side byte for
// byte, and so does a base equal to the other side: merge(x, x, y) == y. A stopped
// merge still holds its result, so that a caller may ask and then apply it.
MergeResult mergeCatalogues(std::string_view base, std::string_view ours, std::string_view theirs,
                            const MergeOptions& options = {});

// Whether removing `removed` of `total` links needs a yes.
bool removalNeedsYes(std::size_t removed, std::size_t total);

// The report as lines of text, for standard error and the window's details: what came
// in from theirs, what was kept of ours, the conflicts. `theirsName` names theirs.
std::vector<std::string> describeMerge(const MergeReport& report, const std::string& theirsName);
// One line: "3 links added, 1 deleted" (what the merge changed in ours); empty when
// nothing changed.
std::string summarizeMerge(const MergeCounts& c);

}  // namespace mirel
