#pragma once
// Text files as the program stores them: 8-bit code-page text, CR LF after every line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// Splits text into lines: CR, LF and CR LF each end a line (LF CR is two line ends),
// a last line without an end counts, a NUL byte ends the text.
std::vector<std::string> splitLines(std::string_view text);

// Whole file as bytes. Throws Error "Cannot open file <path>".
std::string readFileBytes(const std::string& path);
// readFileBytes + splitLines.
std::vector<std::string> readLines(const std::string& path);
// The same, telling whether a NUL byte ended the text before the end of the file.
std::vector<std::string> readLines(const std::string& path, bool& cutAtNul);
// The same, each line handed to `each` as it is read instead of collected; `expect`,
// when given, hears once, early, about how many lines a large file holds.
void readLines(const std::string& path, bool& cutAtNul,
               const std::function<void(std::string&&)>& each,
               const std::function<void(std::size_t)>& expect = {});
// readFileBytes and readLines for an import: only a regular file is read. A folder,
// a device or a pipe (which could block for good or never end) is refused at once,
// before a byte is read, with Error "Cannot import <path>: it is not a regular file
// ..."; a missing file is "Cannot open file <path>".
std::string readImportBytes(const std::string& path);
std::vector<std::string> readImportLines(const std::string& path);
// The lines of `text` (the rules of splitLines) handed to `each` in order as views
// into it; false when a NUL byte ended the text before its end.
bool forEachLineView(std::string_view text, const std::function<void(std::string_view)>& each);

// Each line followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// Replaces the file whole: a temporary file in the same folder is written, flushed,
// fsynced and renamed over the target, then the folder is fsynced. On any failure
// the old file keeps every byte, no temporary file is left, and Error
// "Cannot create file <path>: <why>" is thrown, the why being the system's reason
// ("No space left on device") or the program's. An existing read-only file (no owner
// write bit) is refused like Windows refuses it, even for root, and so is anything
// that is not a regular file (a folder, a device, a pipe). A symbolic link is
// followed: the file it points to is replaced. The new file keeps the old one's
// permission bits (and owner, where the process may set it).
void replaceFile(const std::string& path, std::string_view bytes);
// replaceFile(path, joinLines(lines)).
void writeLines(const std::string& path, const std::vector<std::string>& lines);

// A buffer that producers append to; drain() hands what is in it to the file once it
// holds a chunk's worth, so large output never needs memory of its own size.
class FileSink {
public:
    std::string buffer;
    // Hears every piece before it is written (a hash of what goes into the file).
    std::function<void(std::string_view)> onFlush;
    void drain() {
        if (buffer.size() >= kChunk) flush();
    }
    void flush();
    bool ok() const { return error_ == 0; }

private:
    friend class StagedFile;
    static constexpr std::size_t kChunk = 64 * 1024;
    void compareWithOld();
    int fd_ = -1;
    int error_ = 0;   // the errno of the first write that failed
    int oldFd_ = -1;  // the file's present content, read alongside to compare
    bool same_ = true;
    std::string old_;  // the file's bytes matching the buffer
};
// The safe replace of replaceFile, with the content produced piece by piece.
void replaceFileStreaming(const std::string& path, const std::function<void(FileSink&)>& produce);

// The safe replace in two steps, for a caller that acts between them (keeping the old
// version as a backup): once constructed, the new content is complete and synced
// under a temporary name beside the file; commit() renames it over the file. When
// not committed, the temporary is removed and the file stays as it was. Both steps
// throw Error "Cannot create file <path>: <why>".
class StagedFile {
public:
    // With `compare`, the file's present content is read alongside, to tell whether
    // the new one is the same.
    StagedFile(const std::string& path, const std::function<void(FileSink&)>& produce,
               bool compare = false);
    // The content written straight to the temporary file's descriptor: `fill` returns
    // 0, or the errno of the write that failed.
    struct Fill {
        std::function<int(int fd)> write;
    };
    StagedFile(const std::string& path, const Fill& fill);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // The file that the new content replaces (symbolic links followed).
    const std::string& target() const { return target_; }
    // The new content is byte for byte the file's (found out only with `compare`).
    bool unchanged() const { return unchanged_; }
    void commit();

private:
    void stage(const std::function<int(int fd)>& fill, bool compare);

    std::string path_, target_, folder_, prefix_, temp_;
    int oldFd_ = -1;
    bool unchanged_ = false;
    bool committed_ = false;
};

// Removes the temporary files that writers of `path` killed before their rename left
// (hidden names beside it that carry a process id no longer running). Every replace
// does it itself once its file is in place.
void sweepStaleTemporaries(const std::string& path);

bool fileExists(const std::string& path);  // a regular file (or link to one)
// The size of a regular file (or of the file a link names); none for anything else.
std::optional<std::uint64_t> regularFileSize(const std::string& path);
bool directoryExists(const std::string& path);
// Removes a file; false when it could not be removed.
bool removeFile(const std::string& path);

}  // namespace mirel
