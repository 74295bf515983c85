#pragma once
// Writers of a program folder take turns. Two lock files in the folder, held with
// flock, so a killed holder's locks go with its process:
//   .mirel.lock       the window holds it exclusively for its whole life; every
//                     command holds it shared for its whole run. A command that
//                     cannot share it knows a window is open; a window that cannot
//                     have it alone but can share it knows commands are running.
//   .mirel.turn.lock  commands hold it exclusively, one after another. Its holder
//                     writes its process id and a stamp into it, so a waiter tells a
//                     queue that moves from a holder that is stuck.
// Both files are created once and never replaced or removed: a lock on a file that a
// rename has replaced would no longer exclude anybody.
#include <chrono>
#include <string>

namespace mirel {

inline constexpr const char* kFolderLockName = ".mirel.lock";
inline constexpr const char* kTurnLockName = ".mirel.turn.lock";

// How long a waiter lets one holder keep the folder before it gives up.
inline constexpr std::chrono::milliseconds kLockPatience{10000};

class FolderLock {
public:
    // `folder` ends in "/".
    explicit FolderLock(std::string folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The window's hold, for as long as this object lives. Waits while commands run,
    // as long as no single one keeps the folder for `patience`. Throws Error when
    // another window holds the folder, or when a command keeps it that long.
    void holdForWindow(std::chrono::milliseconds patience = kLockPatience);

    // A command's turn, for as long as this object lives. False, with nothing held,
    // when a window holds the folder. Waits behind other commands as long as no single
    // one keeps its turn for `patience`; throws Error past that.
    bool holdForCommand(std::chrono::milliseconds patience = kLockPatience);

private:
    std::string folder_;
    int folderFd_ = -1;
    int turnFd_ = -1;
};

}  // namespace mirel
