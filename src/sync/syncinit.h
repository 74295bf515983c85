#pragma once
// Puts a program folder under git: `mirel -sync-init [REMOTE_URL]`.
#include <optional>
#include <string>
#include <vector>

#include "sync/syncer.h"

namespace mirel {

// Makes `folder` a repository of its own (the files of folderfiles.h, Mirel as the
// catalogues' merge driver) holding its present files as the first version. With a
// remote: an empty one gets this folder's history; a folder with no links of its own
// (no catalogue, or the default one) takes the remote's files; any other joins the
// remote by merging its catalogues with the remote's, nothing deleted. `catalogue` is
// the folder's catalogue file name. Returns what happened, a line each. Throws
// GitError with nothing lost; a remote it could not use is not kept.
std::vector<std::string> initSync(const std::string& folder, const std::string& catalogue,
                                  const std::optional<std::string>& remote,
                                  const SyncOptions& options, FolderFiles& files);

}  // namespace mirel
