#pragma once
// What changed between two versions of a catalogue, section by section: for a commit's
// message, and for the history that shows what each version changed.
#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/section.h"

namespace mirel {

struct SectionChange {
    enum class Kind { Changed, Added, Removed, Renamed };
    Kind kind = Kind::Changed;
    std::string entry;     // the section's entry text after the change (before, if removed)
    std::string oldEntry;  // Renamed: the entry text before
    // Link lines by address within the section: new ones, gone ones, and the new
    // form of those whose address stayed while the line changed.
    std::vector<std::string> added, removed, edited;
    bool reordered = false;  // the same lines in another order
};

struct CatalogueChanges {
    std::vector<SectionChange> sections;  // in the order of the newer version
    std::size_t linksAdded = 0, linksRemoved = 0, linksEdited = 0;
    std::size_t sectionsAdded = 0, sectionsRemoved = 0, sectionsRenamed = 0;
    bool preambleChanged = false;
    bool empty() const { return sections.empty() && !preambleChanged; }
};

// Sections are matched by entry text, then an unmatched pair that holds the same
// addresses is a rename (or a new style); links are matched by address (spaces
// around it dropped), a line without one by its text. Sections that share their
// lines cost nothing to compare.
CatalogueChanges compareCatalogues(const Sections& before, const Sections& after);

}  // namespace mirel
