#include "platform/progfolder.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/text.h"

namespace mirel {

std::string programFolder() {
    std::string exe(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return "./";
    exe.resize(static_cast<std::size_t>(n));
    std::string folder = folderOf(exe);
    return folder.empty() ? "./" : folder;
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
