#include "page/targetguard.h"

#include <sys/stat.h>

#include <filesystem>

#include "catalogue/document.h"
#include "catalogue/rescue.h"
#include "page/stylesheet.h"
#include "platform/error.h"
#include "platform/files/dir.h"
#include "platform/folder/folderlock.h"
#include "platform/folder/progfolder.h"
#include "platform/folder/supplied.h"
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
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made absolute first: a relative name none of whose folders exist would stay
    // relative.
    const std::string ca = fs::weakly_canonical(fs::absolute(a, ec), ec).string();
    if (ec) return false;
    const std::string cb = fs::weakly_canonical(fs::absolute(b, ec), ec).string();
    if (ec) return false;
    return folderOf(ca) == folderOf(cb) && equalsAsciiNoCase(fileNameOf(ca), fileNameOf(cb));
}

const char* const kStyleSheet = "a style sheet";

}  // namespace

std::vector<GuardedFile> guardedFilesFor(const CatalogueDocument& doc) {
    const std::string& folder = doc.folder();
    std::vector<GuardedFile> out{
        {doc.filePath(), "the catalogue file"},
        {doc.backupPath(), "the catalogue's backup"},
        {resolveInFolder(folder, "mirel.ini"), "the settings file"},
        {folder + kFolderLockName, "a lock file of the program folder"},
        {folder + kTurnLockName, "a lock file of the program folder"},
        {folder + kSuppliedRecordName, "the record of the supplied files"},
        {executableFolder() + "mirel-native-host", "the browser's native host"}};
    for (const auto& name : listStyleSheets(folder)) out.push_back({folder + name, kStyleSheet});
    for (const auto& name : listMatching(folder, "*.lng"))
        out.push_back({folder + name, "a language file"});
    for (auto& rescue : rescueFiles(doc.filePath()))
        out.push_back({std::move(rescue), "a kept copy of the catalogue"});
    return out;
}

void checkStyleSheetTarget(const std::string& path, const CatalogueDocument& doc) {
    std::vector<GuardedFile> guarded = guardedFilesFor(doc);
    std::erase_if(guarded, [](const GuardedFile& g) { return g.what == kStyleSheet; });
    checkWriteTarget(path, guarded, "the style sheet");
}

void checkWriteTarget(const std::string& path, const std::vector<GuardedFile>& guarded,
                      std::string_view thing) {
    if (path.empty()) return;  // the write reports that itself
    // The name as the program folder's files are found: without regard to case.
    const std::string target = resolveInFolder(folderOf(path), fileNameOf(path));
    auto refuse = [&](const std::string& what) {
        std::string sentence(thing);
        if (!sentence.empty())
            sentence[0] = static_cast<char>(asciiUpper(sentence.substr(0, 1))[0]);
        return Error(sentence + " cannot be written to " + path + ": that is " + what +
                     ". Choose another file name for " + std::string(thing));
    };
    if (sameInode(target, "/proc/self/exe")) throw refuse("the program itself");
    for (const auto& g : guarded) {
        if (g.path.empty()) continue;
        if (sameInode(target, g.path) || samePlace(target, g.path)) throw refuse(g.what);
    }
}

}  // namespace mirel
