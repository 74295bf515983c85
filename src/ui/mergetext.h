#pragma once
// What a merge changed, in the window's language: "3 links added, 1 deleted, 1 section
// renamed", each count in the form its language gives it. The command line and the
// commit messages keep their English (catalogue/catalogue_merge.h, summarizeMerge).
#include <QString>

#include "catalogue/merge/catalogue_merge.h"

namespace mirel {

// Empty when nothing changed.
QString mergeSummaryText(const MergeCounts& counts);

}  // namespace mirel
