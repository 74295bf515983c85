#pragma once
// The pieces of the safe replace that a single replace (textfile.h) and a batch of
// replaces (filebatch.h) share: the temporary file beside the target, and the sweep of
// temporaries that killed writers left.
#include <functional>
#include <string>
#include <string_view>

namespace mirel::detail {

// A temporary file beside the file that a path names (symbolic links followed), made
// ready for that file's new content: it has the old file's permission bits and owner,
// or those a new file gets. Closing the descriptor is the caller's job.
struct Temporary {
    std::string target;  // the file that the temporary will replace
    std::string folder;  // its folder, ending in "/" (empty for the current one)
    std::string prefix;  // the temporary's name up to the writer's process id
    std::string path;
    int fd = -1;
};

// Permission bits a newly created file gets: 0666 less the process umask.
unsigned newFileMode();

// Throws Error "Cannot create file <path>: <why>" when the target may not be replaced
// (a read-only file, anything that is not a regular file, a link loop) or no temporary
// can be made. A new file gets `newMode` (newFileMode(), read once by a batch).
Temporary openTemporary(const std::string& path, unsigned newMode);

// write() until every byte is out; false on an error.
bool writeAll(int fd, std::string_view bytes);

// The folder part of a path, ending in "/"; empty when it has none.
std::string dirPart(const std::string& path);

// Removes the temporaries in `folder` whose writer is no longer running and whose
// prefix `mine` accepts (the prefix of a name "<prefix><pid>-XXXXXX"). A live
// writer's file is never touched, so concurrent writers stay safe.
void sweepStale(const std::string& folder, const std::function<bool(std::string_view)>& mine);

}  // namespace mirel::detail
