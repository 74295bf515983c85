#include "platform/folder/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/error.h"

namespace mirel {

namespace {

using Clock = std::chrono::steady_clock;

// A lock that cannot be had on this file system (NFS mounted without locking, some
// FUSE file systems): the folder is then used without it.
bool noLocksHere(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS; }

// The lock file, created when missing (close-on-exec, so no program started from the
// window keeps the lock after it). -1 when the folder lets nobody create a file:
// then no writer can replace a file there either, and nothing needs the lock.
int openLockFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    const int err = errno;
    if (err != EACCES && err != EROFS && err != EPERM)
        throw Error("Cannot open the lock file " + path + ": " +
                    std::generic_category().message(err));
    // Someone else's lock file, or a read-only folder: a lock needs no write access.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);  // releases its lock
    fd = -1;
}

// flock without waiting: true when taken, false when another holder is in the way.
// A file system without locks counts as taken.
bool tryLock(int fd, int op) {
    for (;;) {
        if (::flock(fd, op | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        if (noLocksHere(errno)) return true;
        throw Error("Cannot lock the program folder: " + std::generic_category().message(errno));
    }
}

// "<pid> <stamp>" of the turn's holder; whatever the file holds, or "".
std::string readStamp(int fd) {
    if (fd < 0) return {};
    char buf[64];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

void writeStamp(int fd) {
    const auto ticks = Clock::now().time_since_epoch().count();
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, "%10d %20lld\n", static_cast<int>(::getpid()),
                                static_cast<long long>(ticks));
    // A lock file opened read-only takes no stamp; its waiters then wait a fixed time.
    if (n > 0) (void)!::pwrite(fd, buf, static_cast<std::size_t>(n), 0);
}

// The process id at the start of a stamp, as text; "" when there is none.
std::string holderOf(const std::string& stamp) {
    std::size_t b = stamp.find_first_not_of(' ');
    std::size_t e = stamp.find(' ', b == std::string::npos ? stamp.size() : b);
    if (b == std::string::npos || e == std::string::npos || e == b) return {};
    return stamp.substr(b, e - b);
}

// Waits until `ready` says the lock is had. The time runs from the last change of
// holder seen in the turn file's stamp, so a long queue that moves never times out.
template <class Ready>
void waitFor(Ready&& ready, int stampFd, std::chrono::milliseconds patience,
             const std::string& busyMessage) {
    std::string seen = readStamp(stampFd);
    auto since = Clock::now();
    auto pause = std::chrono::milliseconds(1);
    while (!ready()) {
        const std::string now = readStamp(stampFd);
        if (now != seen) {
            seen = now;
            since = Clock::now();
        } else if (Clock::now() - since >= patience) {
            const std::string pid = holderOf(now);
            const long long ms = patience.count();
            std::string message = busyMessage;
            if (!pid.empty()) message += " (process " + pid + ")";
            message += " has not finished in ";
            message += ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds"
                                      : std::to_string(ms) + " ms";
            throw Error(message + "; try again later");
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(50)) pause *= 2;
    }
}

}  // namespace

FolderLock::FolderLock(std::string folder) : folder_(std::move(folder)) {}

FolderLock::~FolderLock() {
    closeFd(turnFd_);
    closeFd(folderFd_);
}

void FolderLock::holdForWindow(std::chrono::milliseconds patience) {
    folderFd_ = openLockFile(folder_ + kFolderLockName);
    if (folderFd_ < 0) return;
    // Only read here: the window takes no turn, it waits until no command runs.
    const std::string turn = folder_ + kTurnLockName;
    int stampFd = ::open(turn.c_str(), O_RDONLY | O_CLOEXEC);
    try {
        waitFor(
            [this] {
                if (tryLock(folderFd_, LOCK_EX)) return true;
                // Shared holders only: commands, which end by themselves. An exclusive
                // holder is another window.
                if (!tryLock(folderFd_, LOCK_SH))
                    throw Error("The window is already open on the program folder " + folder_);
                ::flock(folderFd_, LOCK_UN);
                return false;
            },
            stampFd, patience, "The program folder " + folder_ + " is busy: a mirel command");
    } catch (...) {
        closeFd(stampFd);
        closeFd(folderFd_);
        throw;
    }
    closeFd(stampFd);
}

bool FolderLock::holdForCommand(std::chrono::milliseconds patience) {
    folderFd_ = openLockFile(folder_ + kFolderLockName);
    if (folderFd_ >= 0 && !tryLock(folderFd_, LOCK_SH)) {
        closeFd(folderFd_);
        return false;  // the window holds it
    }
    // No window can start now until this command is done; it waits for its turn.
    turnFd_ = openLockFile(folder_ + kTurnLockName);
    if (turnFd_ < 0) return true;
    try {
        waitFor([this] { return tryLock(turnFd_, LOCK_EX); }, turnFd_, patience,
                "The program folder " + folder_ + " is busy: another mirel command");
    } catch (...) {
        closeFd(turnFd_);
        closeFd(folderFd_);
        throw;
    }
    writeStamp(turnFd_);
    return true;
}

}  // namespace mirel
