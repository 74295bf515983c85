#pragma once
// What a sync did, in the window's language: what came in and went out, then a line
// for each thing it had to decide (conflicts, files changed on both sides, icons
// fetched on both sides, files not written here). The command line says the same in
// English (sync/syncjobs.h).
#include <QString>

#include "sync/syncer.h"

namespace mirel {

QString syncReportText(const SyncPlan& plan, const LandResult& landed);

}  // namespace mirel
