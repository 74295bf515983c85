#include "platform/folder/backup.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <random>

#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"

namespace mirel {

namespace {

// A hard link to `source` under a fresh hidden name beside `target`, in the form the
// sweep of stale temporaries knows; "" where no link can be made.
std::string hiddenLink(const std::string& source, const std::string& target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {};  // a link or a node: the copy's replace says what is wrong
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string tmp = folderOf(target) + "." + fileNameOf(target).substr(0, 200) + "." +
                          std::to_string(::getpid()) + "-" + std::to_string(rd() % 900000 + 100000);
        if (::link(source.c_str(), tmp.c_str()) == 0) return tmp;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace

PendingCopy::PendingCopy(const std::string& path, const std::string& copyPath)
    : copyPath_(copyPath) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) link_ = hiddenLink(real, copyPath);
    if (!link_.empty()) return;
    const std::string bytes = readFileBytes(path);
    staged_ = std::make_unique<StagedFile>(copyPath, StagedFile::Fill{[&bytes](int fd) {
                                               std::size_t at = 0;
                                               while (at < bytes.size()) {
                                                   const ssize_t n = ::write(fd, bytes.data() + at,
                                                                             bytes.size() - at);
                                                   if (n < 0 && errno == EINTR) continue;
                                                   if (n <= 0) return n < 0 ? errno : EIO;
                                                   at += static_cast<std::size_t>(n);
                                               }
                                               return 0;
                                           }});
}

PendingCopy::~PendingCopy() {
    if (!committed_ && !link_.empty()) ::unlink(link_.c_str());
}

void PendingCopy::commit() {
    if (staged_) {
        staged_->commit();
    } else if (::rename(link_.c_str(), copyPath_.c_str()) != 0) {
        const int err = errno;
        ::unlink(link_.c_str());
        link_.clear();
        throw cannotCreate(copyPath_, err);
    } else {
        // Renaming a link over another link to the same file does nothing and leaves
        // the temporary name (a save killed before its own rename makes that case).
        ::unlink(link_.c_str());
        sweepStaleTemporaries(copyPath_);
    }
    committed_ = true;
}

bool replaceKeepingBackup(const std::string& path, const std::string& backup, bool rotate,
                          const std::function<void(FileSink&)>& produce) {
    StagedFile staged(path, produce, /*compare=*/true);
    if (staged.unchanged()) return false;
    // The version in place now, held under a second name before it is replaced.
    std::optional<PendingCopy> old;
    if (rotate && fileExists(staged.target())) old.emplace(staged.target(), backup);
    staged.commit();
    if (old) {
        try {
            old->commit();
        } catch (const Error& e) {
            throw Error(path +
                        " was saved, but the version before it could not be kept: " + e.what());
        }
    }
    return true;
}

}  // namespace mirel
