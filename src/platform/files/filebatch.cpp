#include "platform/files/filebatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/error.h"
#include "platform/files/tempfile.h"

namespace mirel {

namespace {

std::string folderOrDot(const std::string& folder) { return folder.empty() ? "." : folder; }

int openFolder(const std::string& folder) {
    return ::open(folderOrDot(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// 0, or the errno of the failure.
int fsyncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return synced ? synced : closed;
}

std::string failedWith(const std::string& path, int err) {
    return "Cannot create file " + path + ": " + std::strerror(err);
}

// Runs `work` on a thread of its own and calls `tick` while it runs: a sync can take
// seconds on a busy disk, and the caller's window should not freeze meanwhile.
template <class Work>
auto whileTicking(Work&& work, const std::function<void()>& tick) {
    if (!tick) return work();
    auto done = std::async(std::launch::async, std::forward<Work>(work));
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) tick();
    return done.get();
}

}  // namespace

FileBatch::FileBatch() : newMode_(detail::newFileMode()) {}

FileBatch::~FileBatch() { discard(); }

bool FileBatch::add(const std::string& path, std::string_view bytes, std::string* why) {
    detail::Temporary t;
    try {
        t = detail::openTemporary(path, newMode_);
    } catch (const Error& e) {
        if (why) *why = e.what();
        return false;
    }
    // No sync here: commit() syncs every temporary at once.
    int err = detail::writeAll(t.fd, bytes) ? 0 : errno;
    if (::close(t.fd) != 0 && !err) err = errno;
    if (err) {
        ::unlink(t.path.c_str());
        if (why) *why = failedWith(path, err);
        return false;
    }
    staged_.push_back(
        {path, std::move(t.target), std::move(t.folder), std::move(t.prefix), std::move(t.path)});
    return true;
}

void FileBatch::syncFolder(const std::string& folder) { extraFolders_.push_back(folder); }

// One syncfs per file system holding a temporary makes every temporary's data durable
// at the cost of one journal commit, where a sync per file costs one each. Where
// syncfs fails, each temporary of that file system is synced on its own, and one that
// cannot be stays out (removed, its file left old).
void FileBatch::syncData(const std::function<void()>& tick, std::vector<Failure>* failed) {
    // Per temporary: 0, or the errno that kept it from being made durable.
    std::vector<int> errors = whileTicking(
        [this] {
            std::vector<int> err(staged_.size(), 0);
            std::unordered_map<std::string, dev_t> devOf;
            std::unordered_map<dev_t, bool> synced;  // per file system: syncfs worked
            for (std::size_t i = 0; i < staged_.size(); ++i) {
                const std::string& folder = staged_[i].folder;
                auto known = devOf.find(folder);
                if (known == devOf.end()) {
                    const int fd = openFolder(folder);
                    struct stat st;
                    dev_t dev = 0;
                    bool good = fd >= 0 && ::fstat(fd, &st) == 0;
                    if (good) dev = st.st_dev;
                    if (good && !synced.count(dev)) synced[dev] = ::syncfs(fd) == 0;
                    if (fd >= 0) ::close(fd);
                    if (!good) {
                        err[i] = fsyncPath(staged_[i].temp);
                        continue;
                    }
                    known = devOf.emplace(folder, dev).first;
                }
                if (!synced[known->second]) err[i] = fsyncPath(staged_[i].temp);
            }
            return err;
        },
        tick);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        if (errors[i]) {
            ::unlink(staged_[i].temp.c_str());
            if (failed)
                failed->push_back({staged_[i].path, failedWith(staged_[i].path, errors[i])});
        } else if (kept++ != i) {
            staged_[kept - 1] = std::move(staged_[i]);
        }
    }
    staged_.resize(kept);
}

std::size_t FileBatch::commit(const std::function<void()>& tick, std::vector<Failure>* failed) {
    if (staged_.empty() && extraFolders_.empty()) return 0;
    syncData(tick, failed);

    // Data first, then the names: a crash between the two finds old files only.
    std::size_t placed = 0;
    std::set<std::string> folders(extraFolders_.begin(), extraFolders_.end());
    std::unordered_map<std::string, std::unordered_set<std::string>> prefixes;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        const Staged& s = staged_[i];
        if (::rename(s.temp.c_str(), s.target.c_str()) == 0) {
            ++placed;
            folders.insert(s.folder);
        } else {
            const int err = errno;
            ::unlink(s.temp.c_str());
            if (failed) failed->push_back({s.path, failedWith(s.path, err)});
        }
        prefixes[s.folder].insert(s.prefix);
        if (tick && i % 256 == 255) tick();
    }
    staged_.clear();
    extraFolders_.clear();

    // Each folder's renames made durable once; what killed writers of these files
    // left is swept with one listing per folder. A failed folder sync cannot be
    // undone, so it is not reported.
    whileTicking(
        [&folders, &prefixes] {
            for (const std::string& folder : folders) {
                const int fd = openFolder(folder);
                if (fd >= 0) {
                    ::fsync(fd);
                    ::close(fd);
                }
            }
            // No structured binding: clang 14 cannot capture one in a lambda.
            for (const auto& entry : prefixes) {
                const auto& mine = entry.second;
                detail::sweepStale(entry.first, [&mine](std::string_view p) {
                    return mine.count(std::string(p)) > 0;
                });
            }
            return 0;
        },
        tick);
    return placed;
}

void FileBatch::discard() {
    for (const Staged& s : staged_) ::unlink(s.temp.c_str());
    staged_.clear();
    extraFolders_.clear();
}

}  // namespace mirel
