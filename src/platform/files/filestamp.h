#pragma once
// What a file was when it was last read or written, to tell whether another writer
// (a sync client, git, an editor) has changed it since: its identity, size and times,
// and a hash of its content, which decides when the times alone cannot.
#include <chrono>
#include <cstdint>
#include <string>

namespace mirel {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtimeNs = 0, ctimeNs = 0;
    std::uint64_t hash = 0;    // of the content, when it was read
    std::int64_t takenNs = 0;  // when the stamp was taken (the system clock)

    // The same file, untouched, as far as its metadata tells.
    bool sameMetadata(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
    }
    // Changed within `grain` of the stamp: a later change in the same tick of a coarse
    // clock would leave the same times, so only the content can tell.
    bool racy(std::chrono::milliseconds grain = std::chrono::milliseconds(2000)) const {
        const std::int64_t last = mtimeNs > ctimeNs ? mtimeNs : ctimeNs;
        return takenNs - last < std::chrono::nanoseconds(grain).count();
    }
};

// The file's metadata now (exists false when there is none); the hash is not set.
FileStamp statFile(const std::string& path);

// Sets the file's times to now, its bytes untouched; false when it cannot.
bool touchFile(const std::string& path);

// A file read whole once it has settled: nothing changed it during the read, and its
// last change is at least `settle` old, so a writer that writes into it in place is not
// read half way. Waits for that as long as `patience`, then throws Error; throws Error
// "Cannot open file <path>" when it cannot be read.
struct SettledFile {
    std::string bytes;
    FileStamp stamp;  // with the hash of `bytes`
};
SettledFile readSettled(const std::string& path,
                        std::chrono::milliseconds settle = std::chrono::milliseconds(200),
                        std::chrono::milliseconds patience = std::chrono::milliseconds(10000));

}  // namespace mirel
