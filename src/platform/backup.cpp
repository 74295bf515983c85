#include "platform/backup.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>

#include "platform/error.h"
#include "platform/progfolder.h"
#include "platform/textfile.h"

namespace mirel {

namespace {

// A hard link to `source` under a fresh hidden name beside `target`, renamed over it.
bool linkInPlace(const std::string& source, const std::string& target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;  // a link or a node
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string tmp = folderOf(target) + "." + fileNameOf(target).substr(0, 200) + "." +
                                std::to_string(::getpid()) + "-" +
                                std::to_string(rd() % 900000 + 100000);
        if (::link(source.c_str(), tmp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool renamed = ::rename(tmp.c_str(), target.c_str()) == 0;
        // Renaming a link over another link to the same file does nothing and leaves
        // the temporary name (a save killed before its own rename makes that case).
        ::unlink(tmp.c_str());
        if (renamed) sweepStaleTemporaries(target);
        return renamed;
    }
    return false;
}

}  // namespace

void keepCopy(const std::string& path, const std::string& copyPath) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) && linkInPlace(real, copyPath)) return;
    std::string bytes = readFileBytes(path);
    replaceFile(copyPath, bytes);
}

}  // namespace mirel
