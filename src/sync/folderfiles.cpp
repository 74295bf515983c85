#include "sync/folderfiles.h"

#include <unistd.h>

#include <tuple>

#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/text.h"
#include "sync/git.h"
#include "sync/repo.h"

namespace mirel {

namespace {

// The rule with which the first syncing Mirel wrote these files: replaced by the
// present one, since nobody edited them.
constexpr const char* kFirstGitIgnore =
    "# Mirel shares the catalogues, the style sheets and the language files of this\n"
    "# folder. The rest stays on each machine: mirel.ini (window placement, page path\n"
    "# and folders differ from machine to machine), the folder's locks, the backup,\n"
    "# rescue files, merged copies and the program itself.\n"
    "*\n"
    "!*.tex\n"
    "!*.css\n"
    "!*.lng\n"
    "!.gitignore\n"
    "!.gitattributes\n"
    "mirel.ini\n"
    ".mirel.lock\n"
    ".mirel.turn.lock\n"
    "*.bak\n"
    "*.rescue*\n"
    "*.conflicts\n"
    "merged/\n";

constexpr const char* kFirstGitAttributes =
    "# Catalogues are merged by Mirel (mirel -merge), so that no link is lost; every\n"
    "# file is kept byte for byte (windows-1251, CR LF).\n"
    "*.tex merge=mirel -text\n"
    "*.css -text\n"
    "*.lng -text\n";

bool iconStemChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::string gitIgnoreText() {
    return "# Mirel shares the catalogues, the style sheets, the language files and the\n"
           "# links' icons of this folder. The rest stays on each machine: mirel.ini (window\n"
           "# placement, page path and folders differ from machine to machine), the folder's\n"
           "# locks, the backup, rescue files, merged copies and the program itself.\n"
           "*\n"
           "!*.tex\n"
           "!*.css\n"
           "!*.lng\n"
           "!.gitignore\n"
           "!.gitattributes\n"
           "!/icons/\n"
           "/icons/*\n"
           "!/icons/*-16.png\n"
           "!/icons/*-32.png\n"
           "mirel.ini\n"
           ".mirel.lock\n"
           ".mirel.turn.lock\n"
           "*.bak\n"
           "*.rescue*\n"
           "*.conflicts\n"
           "merged/\n";
}

std::string gitAttributesText() {
    return "# Catalogues are merged by Mirel (mirel -merge), so that no link is lost; every\n"
           "# file is kept byte for byte (windows-1251, CR LF). Icons are images, made again\n"
           "# by any fetch: never merged.\n"
           "*.tex merge=mirel -text\n"
           "*.css -text\n"
           "*.lng -text\n"
           "icons/*.png binary\n";
}

bool isCatalogueName(std::string_view name) {
    return name.size() > 4 && name.find('/') == std::string_view::npos &&
           asciiUpper(name.substr(name.size() - 4)) == ".TEX";
}

bool isIconName(std::string_view name) {
    constexpr std::string_view folder = "icons/";
    if (!name.starts_with(folder)) return false;
    std::string_view file = name.substr(folder.size());
    // One name of the file system, as the icon store makes it.
    if (file.size() > 255 || !(file.ends_with("-16.png") || file.ends_with("-32.png")))
        return false;
    const std::string_view stem = file.substr(0, file.size() - 7);
    if (stem.empty()) return false;
    for (char c : stem)
        if (!iconStemChar(c)) return false;
    return true;
}

bool isSharedName(std::string_view name) {
    if (isIconName(name)) return true;
    // As git reads the patterns: letter case counts.
    auto ends = [name](std::string_view tail) {
        return name.size() > tail.size() && name.ends_with(tail);
    };
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    return ends(".tex") || ends(".css") || ends(".lng") || name == kGitIgnoreName ||
           name == kGitAttributesName;
}

std::vector<std::string> sharedFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    bool icons = false;
    for (const DirEntry& e : listDir(folder)) {
        icons = icons || (e.isDir && e.name == kIconFolderName);
        if (!e.isDir && isSharedName(e.name) && fileExists(folder + e.name))
            names.push_back(e.name);
    }
    if (!icons) return names;
    const std::string sub = std::string(kIconFolderName) + "/";
    for (const DirEntry& e : listDir(folder + sub))
        if (!e.isDir && isIconName(sub + e.name) && fileExists(folder + sub + e.name))
            names.push_back(sub + e.name);
    return names;
}

bool writeFolderFiles(const std::string& folder) {
    bool wrote = false;
    for (const auto& [name, text, first] :
         {std::tuple{kGitIgnoreName, gitIgnoreText(), kFirstGitIgnore},
          std::tuple{kGitAttributesName, gitAttributesText(), kFirstGitAttributes}}) {
        const std::string path = folder + name;
        if (fileExists(path) && readFileBytes(path) != first) continue;
        replaceFile(path, text);
        wrote = true;
    }
    return wrote;
}

namespace {

// A word for the shell that git runs the driver through.
std::string shellWord(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

void configureRepository(const Git& git, const std::string& program) {
    const std::string driver = shellWord(program) + " -merge %O %A %B %P";
    // Set once, and again when the program has moved: every sync looks.
    const GitOutput now = git.run({"config", "--get", "merge.mirel.driver"});
    if (now.status == 0 && now.out == driver + "\n") return;
    git.check({"config", "merge.mirel.name", "Mirel's merge of catalogues"});
    git.check({"config", "merge.mirel.driver", driver});
    // Every save adds a version: pack them before loose copies pile up.
    if (git.run({"config", "--get", "gc.auto"}).status != 0)
        git.check({"config", "gc.auto", "100"});
}

std::string runningProgram() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return "mirel";
    path.resize(static_cast<std::size_t>(n));
    return path;
}

}  // namespace mirel
