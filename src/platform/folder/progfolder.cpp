#include "platform/folder/progfolder.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/error.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/folder/supplied.h"
#include "platform/text.h"

namespace mirel {

std::string executableFolder() {
    std::string exe(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return "./";
    exe.resize(static_cast<std::size_t>(n));
    std::string folder = folderOf(exe);
    return folder.empty() ? "./" : folder;
}

namespace {

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Copies what `from` holds and `to` lacks, folder by folder.
void copyMissing(const std::string& from, const std::string& to) {
    for (const DirEntry& e : listDir(from)) {
        const std::string target = resolveInFolder(to, e.name);
        if (e.isDir) {
            if (!directoryExists(target) && ::mkdir(target.c_str(), 0700) != 0)
                throw Error("Cannot create folder " + target);
            copyMissing(from + e.name + "/", withoutTrailingSlash(target) + "/");
        } else if (!fileExists(target) && !directoryExists(target)) {
            replaceFile(target, readFileBytes(from + e.name));
        }
    }
}

}  // namespace

// Creates the folder and every missing one above it (private to the user, as data
// folders are).
void makeFolders(const std::string& path) {
    std::string so_far;
    for (std::string_view part : fields(path, '/')) {
        so_far += "/";
        so_far += part;
        if (::mkdir(so_far.c_str(), 0700) != 0 && errno != EEXIST)
            throw Error("Cannot create folder " + path);
    }
    if (!directoryExists(path)) throw Error("Cannot create folder " + path);
}

std::string dataHome() {
    const char* env = std::getenv("XDG_DATA_HOME");
    if (env && env[0] == '/') return withoutTrailingSlash(env);
    return homeFolder() + "/.local/share";
}

std::string stateHome() {
    const char* env = std::getenv("XDG_STATE_HOME");
    if (env && env[0] == '/') return withoutTrailingSlash(env);
    return homeFolder() + "/.local/state";
}

ProgramFolderChoice chooseProgramFolder(const std::string& exeFolder) {
    ProgramFolderChoice portable{exeFolder, {}};
    if (fileExists(resolveInFolder(exeFolder, "mirel.ini")) ||
        fileExists(resolveInFolder(exeFolder, "main.tex")))
        return portable;
    const std::string bin = withoutTrailingSlash(exeFolder);
    if (fileNameOf(bin) != "bin") return portable;
    const std::string supplied = folderOf(bin) + "share/mirel/";
    if (!directoryExists(supplied)) return portable;
    return {dataHome() + "/mirel/", supplied};
}

bool refreshedAfterUpgrade(const std::string& name) {
    const std::string upper = asciiUpper(name);
    auto endsWith = [&upper](std::string_view tail) {
        return upper.size() >= tail.size() &&
               std::string_view(upper).substr(upper.size() - tail.size()) == tail;
    };
    return endsWith(".LNG") || endsWith(".HTM") || endsWith(".HTML");
}

void prepareProgramFolder(const ProgramFolderChoice& choice) {
    if (!choice.installed()) return;
    makeFolders(withoutTrailingSlash(choice.folder));
    // The files of share/mirel/ itself are kept up to date where the user left them as
    // they were; folders in it are copied where missing.
    std::vector<SuppliedFile> files;
    for (const DirEntry& e : listDir(choice.supplied)) {
        if (e.isDir) continue;
        files.push_back(
            {e.name, readFileBytes(choice.supplied + e.name), refreshedAfterUpgrade(e.name)});
    }
    supplyFiles(choice.folder, files);
    copyMissing(choice.supplied, choice.folder);
}

std::string programFolder() {
    ProgramFolderChoice choice = chooseProgramFolder(executableFolder());
    prepareProgramFolder(choice);
    return choice.folder;
}

std::string resolveInFolder(const std::string& folder, const std::string& name) {
    std::string exact = folder + name;
    struct stat st;
    if (name.empty() || ::lstat(exact.c_str(), &st) == 0) return exact;

    // Only the last component is matched without regard to case.
    std::string dir = folderOf(exact);
    std::string base = fileNameOf(exact);
    if (base.empty()) return exact;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return exact;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (equalsAsciiNoCase(e->d_name, base)) {
            found = dir + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found.empty() ? exact : found;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string homeFolder() {
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd pw;
        passwd* result = nullptr;
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
            result->pw_dir)
            home = result->pw_dir;
    }
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home;
}

}  // namespace mirel
