#pragma once
// The three-way merge of two commits of a program folder, name by name (see Tree):
// catalogues by Mirel's merge of catalogues, every other file by taking the side that
// changed it (this machine's when both did; the other stays in the history). An icon
// both sides fetched anew is either side's, the same whichever side merges: both are
// the host's icon, and the other stays in the history.
#include <string>
#include <vector>

#include "catalogue/merge/catalogue_merge.h"
#include "sync/repo.h"

namespace mirel {

struct TreeMergeOptions {
    bool allowLargeRemoval = false;  // the brake's yes
    // Where the two share no base and both hold a name, take theirs: a folder with no
    // links of its own joins a remote, and its supplied files give way.
    bool theirsWin = false;
};

struct CatalogueMerge {
    std::string name;
    MergeReport report;
};

struct TreeMerge {
    Tree tree;
    // Names whose content differs from ours.
    std::vector<std::string> changed;
    // The catalogues that both sides had changed, or that came in, merged.
    std::vector<CatalogueMerge> catalogues;
    // Files both sides changed: ours was kept.
    std::vector<std::string> keptOurs;
    // Hosts whose icon both sides changed: one side's was kept.
    std::size_t iconsBothSides = 0;
    // The brake held for a catalogue: the merge would remove more links of ours than
    // it lets through without a yes.
    bool stopped = false;
    MergeCounts intoOurs;  // summed over the catalogues
};

// `base` empty: the two share no commit, and nothing is deleted (a union).
TreeMerge mergeTrees(const Repository& repo, const std::string& base, const std::string& ours,
                     const std::string& theirs, const TreeMergeOptions& options = {});

// Sums b into a.
void addCounts(MergeCounts& a, const MergeCounts& b);

}  // namespace mirel
