#include "page/pageguard.h"

#include <sys/stat.h>

#include <filesystem>

#include "catalogue/document.h"
#include "page/stylesheet.h"
#include "platform/error.h"
#include "platform/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

// An existing file is known by its device and inode, after links.
bool sameInode(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A file that does not exist yet is known by its absolute path without "." and "..",
// its name compared without regard to ASCII case.
bool samePlace(const std::string& a, const std::string& b) {
    std::error_code ec;
    const std::string ca = std::filesystem::weakly_canonical(a, ec).string();
    if (ec) return false;
    const std::string cb = std::filesystem::weakly_canonical(b, ec).string();
    if (ec) return false;
    return folderOf(ca) == folderOf(cb) && equalsAsciiNoCase(fileNameOf(ca), fileNameOf(cb));
}

}  // namespace

std::vector<GuardedFile> guardedFilesFor(const CatalogueDocument& doc) {
    std::vector<GuardedFile> out{{doc.filePath(), "the catalogue file"},
                                 {doc.backupPath(), "the catalogue's backup"},
                                 {resolveInFolder(doc.folder(), "mirel.ini"), "the settings file"}};
    for (const auto& name : listStyleSheets(doc.folder()))
        out.push_back({doc.folder() + name, "a style sheet"});
    return out;
}

void checkPagePath(const std::string& pagePath, const std::vector<GuardedFile>& guarded) {
    if (pagePath.empty()) return;  // the write reports that itself
    // The name as the program folder's files are found: without regard to case.
    const std::string page = resolveInFolder(folderOf(pagePath), fileNameOf(pagePath));
    auto refuse = [&](const std::string& what) {
        return Error("The page cannot be written to " + pagePath + ": that is " + what +
                     ". Choose another file name for the page");
    };
    if (sameInode(page, "/proc/self/exe")) throw refuse("the program itself");
    for (const auto& g : guarded) {
        if (g.path.empty()) continue;
        if (sameInode(page, g.path) || samePlace(page, g.path)) throw refuse(g.what);
    }
}

}  // namespace mirel
