#pragma once
// mirel -merge BASE OURS THEIRS [PATH]: the changes from BASE to THEIRS merged into the
// catalogue file OURS, written over OURS. git runs it as a merge driver
// ('mirel -merge %O %A %B %P'), so a user's own pull merges the catalogue right.
#include <iosfwd>
#include <string>

namespace mirel {

struct MergeFiles {
    std::string base, ours, theirs;
    std::string path;  // where the conflict record goes beside: PATH.conflicts (else OURS)
    bool yes = false;  // a merge that removes many links goes ahead
};

// What the merge did goes to `err`. Returns 0 merged, 3 merged with conflicts (named on
// `err` and in the record), 1 error (said on `err`; nothing written). `catalogue` is the
// program folder's catalogue file: OURS that is that file keeps its backup and the
// version kept for the window's merges, as a save does.
int mergeFiles(const MergeFiles& m, const std::string& catalogue, std::ostream& err);

// Whether two paths name one file (device and inode).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace mirel
