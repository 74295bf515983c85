#pragma once
// Another writer's version of the catalogue merged into the one a program holds: the
// catalogue file changed by a sync client or git, or a conflict copy a sync client left
// beside it. Computed from a snapshot, so that a window can do it off its thread, and
// applied by the document (document.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/merge/catalogue_merge.h"
#include "catalogue/section.h"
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

// The catalogue file's content when it differs from `known` (what was last read or
// written), read once it has settled; none when it is the same or missing. Any thread.
// Throws Error when it cannot be read.
std::optional<SettledFile> readChanged(const std::string& path, const FileStamp& known);

// What a program keeps of the conflict copies beside its catalogue file.
struct CopyState {
    std::vector<std::string> merged;  // merged in, moved aside at the next save
    std::set<std::string> declined;   // copyKey(): left alone, not looked at again
    bool ownWriteLost = false;        // one of them held the version last written here
};
std::string copyKey(const std::string& copy, std::string_view bytes);

// The next conflict copy to merge (read, and checked to be a catalogue), or one to
// name and leave; none when there is none. Any thread.
struct CopyFound {
    std::string path, bytes;
    std::string error;      // not readable, or no catalogue: left where it is
    bool ownWrite = false;  // it holds the version last written here
};
std::optional<CopyFound> nextConflictCopy(const std::string& cataloguePath, const CopyState& state);

}  // namespace mirel
