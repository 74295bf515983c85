#include "sync/folderfiles.h"

#include <unistd.h>

#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/text.h"
#include "sync/git.h"

namespace mirel {

std::string gitIgnoreText() {
    return "# Mirel shares the catalogues, the style sheets and the language files of this\n"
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
}

std::string gitAttributesText() {
    return "# Catalogues are merged by Mirel (mirel -merge), so that no link is lost; every\n"
           "# file is kept byte for byte (windows-1251, CR LF).\n"
           "*.tex merge=mirel -text\n"
           "*.css -text\n"
           "*.lng -text\n";
}

bool isCatalogueName(std::string_view name) {
    return name.size() > 4 && name.find('/') == std::string_view::npos &&
           asciiUpper(name.substr(name.size() - 4)) == ".TEX";
}

bool isSharedName(std::string_view name) {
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
    for (const DirEntry& e : listDir(folder))
        if (!e.isDir && isSharedName(e.name) && fileExists(folder + e.name))
            names.push_back(e.name);
    return names;
}

bool writeFolderFiles(const std::string& folder) {
    bool wrote = false;
    for (const auto& [name, text] : {std::pair{kGitIgnoreName, gitIgnoreText()},
                                     std::pair{kGitAttributesName, gitAttributesText()}}) {
        const std::string path = folder + name;
        if (fileExists(path)) continue;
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
