#pragma once
// The files a page may never be written over: a page path naming one of them (a typo,
// a pasted name, a hand-edited settings file) would silently replace the user's data.
#include <string>
#include <vector>

namespace mirel {

class CatalogueDocument;

struct GuardedFile {
    std::string path;
    std::string what;  // "the catalogue file", ... for the message
};

// The document's catalogue file and its backup, the settings file of its program
// folder and every style sheet there.
std::vector<GuardedFile> guardedFilesFor(const CatalogueDocument& doc);

// Throws Error when `pagePath` is the same file as one of `guarded` or as the running
// executable: after following links, and matching the file name without regard to
// ASCII case as the program folder's names are.
void checkPagePath(const std::string& pagePath, const std::vector<GuardedFile>& guarded);

}  // namespace mirel
