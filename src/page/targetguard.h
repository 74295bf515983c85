#pragma once
// The user's own files, which nothing that the program writes on the user's behalf
// may replace: a page path, an export or the exchange file of a page import that
// names one of them (a typo, a pasted name, a hand-edited settings file) would
// silently destroy the user's data.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class CatalogueDocument;

struct GuardedFile {
    std::string path;
    std::string what;  // "the catalogue file", ... for the message
};

// The files of the document's program folder: its catalogue file and that file's
// backup and the copies kept when it could not be saved, the settings file, every
// style sheet and language file, the lock files, and the browser's native host beside
// the program.
std::vector<GuardedFile> guardedFilesFor(const CatalogueDocument& doc);

// Throws Error "<Thing> cannot be written to <path>: that is <what>. Choose another
// file name for <thing>" when `path` is the same file as one of `guarded` or as the
// running executable: after following links, and matching the file name without
// regard to ASCII case as the program folder's names are. `thing` is lower case:
// "the page", "the exchange file", ...
void checkWriteTarget(const std::string& path, const std::vector<GuardedFile>& guarded,
                      std::string_view thing);

// checkWriteTarget for a style sheet of the document's program folder, which may
// replace a style sheet but none of the user's other files.
void checkStyleSheetTarget(const std::string& path, const CatalogueDocument& doc);

inline void checkPagePath(const std::string& pagePath, const std::vector<GuardedFile>& guarded) {
    checkWriteTarget(pagePath, guarded, "the page");
}

}  // namespace mirel
