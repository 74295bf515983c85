#pragma once
// Another writer's version of the catalogue merged into the one a program holds: the
// catalogue file changed by a sync client or git, or a conflict copy a sync client left
// beside it. Computed from a snapshot, so that a window can do it off its thread, and
// applied by the document (document.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_merge.h"
#include "platform/files/filestamp.h"

namespace mirel {

class MergeBase;

// What merging in one outside version did.
struct MergeOutcome {
    std::string source;  // the file merged from
    bool copy = false;   // a conflict copy, not the catalogue file itself
    MergeReport report;
    bool applied = false;
    std::string recordPath;  // the conflict record it added to; empty when none
    std::string error;       // a copy that could not be read or is no catalogue: left alone
};

// What a program holding the document hears of the merges made in it.
struct MergeHooks {
    // The brake held (report.stopped): may the merge go ahead? None: no.
    std::function<bool(const MergeOutcome&)> confirmRemoval;
    // The catalogue is about to be replaced by a merge.
    std::function<void()> beforeChange;
    // After each merge, applied or not, and for each copy left alone.
    std::function<void(const MergeOutcome&)> merged;
};

// The catalogue's bytes as SaveMain writes them.
std::string catalogueBytes(const Sections& sections, const std::vector<std::string>& preamble);

struct MergeInput {
    SectionsSnapshot ours;
    std::vector<std::string> preamble;
    std::uint64_t revision = 0;  // the catalogue's revision the snapshot is of
    std::string source;
    bool copy = false;
    std::string theirs;         // the outside version's bytes
    FileStamp disk;             // the catalogue file's stamp when it was read (not for a copy)
    bool ownWriteLost = false;  // MergeBase::forFile
    bool allowLargeRemoval = false;
};

// A merge ready to apply.
struct PreparedMerge {
    MergeInput in;
    MergeOutcome outcome;
    std::string merged;
    // The merged catalogue; a section that the merge left as ours holds shares ours'
    // lines, so comparing it with ours costs nothing.
    Sections sections;
    std::vector<std::string> preamble;
};

// Safe on any thread: reads the base's kept versions, touches nothing else.
PreparedMerge prepareMerge(MergeInput in, const MergeBase& base);

}  // namespace mirel
