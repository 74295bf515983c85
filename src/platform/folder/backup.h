#pragma once
// The previous version of a file kept beside it (the catalogue's main.tex.bak).
#include <functional>
#include <memory>
#include <string>

namespace mirel {

class FileSink;
class StagedFile;

// What `path` holds now, made ready under a temporary name beside `copyPath`, and
// renamed over it by commit(); removed when not committed. A hard link where the file
// system allows one, so a large file costs no copy (the program only ever replaces
// files by renaming a new one over them, never by writing into them); a copy
// elsewhere. Both steps throw Error "Cannot create file <copyPath>: <why>" (or
// "Cannot open file <path>").
class PendingCopy {
public:
    PendingCopy(const std::string& path, const std::string& copyPath);
    ~PendingCopy();
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;
    void commit();

private:
    std::string copyPath_;
    std::string link_;                    // the hard link's temporary name
    std::unique_ptr<StagedFile> staged_;  // or the copy
    bool committed_ = false;
};

// Replaces `path` with what `produce` writes (the safe replace of textfile.h),
// keeping the version it replaces as `backup`. The backup is rotated only once the
// new version is complete and only when it differs from the file: content equal to
// the file's writes nothing, leaves the backup alone and returns false. With `rotate`
// false the backup stays as it is whatever happens. A failure leaves the file and
// its backup as they were (Error "Cannot create file <path>: <why>"); should the
// backup alone fail after the new file is in place, Error says so.
bool replaceKeepingBackup(const std::string& path, const std::string& backup, bool rotate,
                          const std::function<void(FileSink&)>& produce);

}  // namespace mirel
