#pragma once
// What a merge did not take, kept beside the catalogue in "<catalogue>.conflicts"
// (main.tex.conflicts): plain text in the catalogue's code page, one block per merge
// that had to choose, with its date and the file it merged from, so that nothing typed
// on either side is lost.
#include <string>

#include "catalogue/merge/catalogue_merge.h"

namespace mirel {

inline std::string conflictRecordPath(const std::string& cataloguePath) {
    return cataloguePath + ".conflicts";
}

// Appends the block of one merge (nothing when it had no conflicts) to the record of
// `recordPath`; `source` names the file merged from. Returns whether it wrote. Throws
// Error "Cannot create file <path>: <why>".
bool appendConflictRecord(const std::string& recordPath, const std::string& source,
                          const MergeReport& report);

}  // namespace mirel
