#pragma once
// The sync's commands of the command line, on a program folder whose turn the caller
// holds: -sync-init, -sync, -history and -restore. Each throws Error (GitError) with a
// message that names what went wrong; nothing in the folder is lost.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "sync/syncer.h"

namespace mirel {

struct SyncJobReport {
    std::vector<std::string> lines;  // what happened, for standard output
    bool rewritePage = false;        // the catalogue or the icons changed
};

SyncJobReport syncInitJob(const std::string& folder, const std::optional<std::string>& remote);
// `yes`: a sync that removes more than a fifth of the links goes ahead.
SyncJobReport syncJob(const std::string& folder, bool yes);
SyncJobReport syncJob(const std::string& folder, const SyncOptions& options);
// A line per version, newest first: id, date, machine, message, tab-separated UTF-8.
void historyJob(const std::string& folder, const std::optional<std::string>& section,
                std::ostream& out);
// The catalogue as version `rev` held it, as a new version (after the usual backup).
SyncJobReport restoreJob(const std::string& folder, const std::string& rev);

}  // namespace mirel
