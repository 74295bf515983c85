#include "platform/files/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/error.h"
#include "platform/files/linesplit.h"
#include "platform/files/tempfile.h"

namespace mirel {

using detail::writeAll;

namespace {

// RAII for a file descriptor; close errors are checked where they matter.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

int openForReading(const std::string& path, struct stat& st) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw cannotOpen(path);
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw cannotOpen(path);
    }
    return fd;
}

// Opens without waiting (a pipe with no writer would block the open itself), then
// refuses anything but a regular file before a byte is read.
int openRegularForReading(const std::string& path, struct stat& st) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw cannotOpen(path);
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        throw cannotOpen(path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Error("Cannot import " + path +
                    ": it is not a regular file (a folder, a device or a pipe), so it is not read");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// read() that retries on EINTR; -1 on an error.
ssize_t readSome(int fd, char* buf, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buf, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace

namespace {

std::string readAllBytes(const std::string& path, int fd, const struct stat& st) {
    Fd f(fd);
    // One read for a regular file; the loop also copes with files that grow or
    // report no size (pipes, /proc).
    std::string data(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == data.size()) data.resize(data.size() * 2);
        ssize_t n = readSome(f.fd, data.data() + have, data.size() - have);
        if (n < 0) throw cannotOpen(path);
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    data.resize(have);
    return data;
}

}  // namespace

std::string readFileBytes(const std::string& path) {
    struct stat st;
    const int fd = openForReading(path, st);
    return readAllBytes(path, fd, st);
}

std::string readImportBytes(const std::string& path) {
    struct stat st;
    const int fd = openRegularForReading(path, st);
    return readAllBytes(path, fd, st);
}

namespace {

// Reads through one small reused buffer instead of a buffer the size of the file:
// fresh memory for a large file costs more in page faults than the split itself.
void readLinesFrom(const std::string& path, int fd, const struct stat& st, bool& cutAtNul,
                   const std::function<void(std::string&&)>& each,
                   const std::function<void(std::size_t)>& expect) {
    Fd f(fd);
    constexpr std::size_t kChunk = 64 * 1024;
    std::unique_ptr<char[]> buf(new char[kChunk]);

    std::size_t count = 0;
    const std::function<void(std::string &&)> counted = [&](std::string&& l) {
        ++count;
        each(std::move(l));
    };
    LineSplitter splitter(counted);
    bool first = true;
    for (;;) {
        ssize_t n = readSome(f.fd, buf.get(), kChunk);
        if (n < 0) throw cannotOpen(path);
        if (n == 0) break;
        bool more = splitter.feed(std::string_view(buf.get(), static_cast<std::size_t>(n)));
        if (first && expect && S_ISREG(st.st_mode) && st.st_size > n && count > 0) {
            // The whole file at the line length seen so far, plus a margin.
            double perLine = static_cast<double>(n) / static_cast<double>(count);
            expect(static_cast<std::size_t>(static_cast<double>(st.st_size) / perLine * 1.1) + 16);
        }
        first = false;
        if (!more) break;
    }
    splitter.finish();
    cutAtNul = splitter.cut();
}

std::vector<std::string> collectLines(const std::string& path, int fd, const struct stat& st,
                                      bool& cutAtNul) {
    std::vector<std::string> lines;
    readLinesFrom(
        path, fd, st, cutAtNul, [&lines](std::string&& l) { lines.push_back(std::move(l)); },
        [&lines](std::size_t expected) { lines.reserve(expected); });
    return lines;
}

}  // namespace

std::vector<std::string> readLines(const std::string& path) {
    bool cut = false;
    return readLines(path, cut);
}

std::vector<std::string> readLines(const std::string& path, bool& cutAtNul) {
    struct stat st;
    const int fd = openForReading(path, st);
    return collectLines(path, fd, st, cutAtNul);
}

std::vector<std::string> readImportLines(const std::string& path) {
    struct stat st;
    const int fd = openRegularForReading(path, st);
    bool cut = false;
    return collectLines(path, fd, st, cut);
}

void readLines(const std::string& path, bool& cutAtNul,
               const std::function<void(std::string&&)>& each,
               const std::function<void(std::size_t)>& expect) {
    struct stat st;
    const int fd = openForReading(path, st);
    readLinesFrom(path, fd, st, cutAtNul, each, expect);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {

// Lines go out through one small reused buffer: a copy of a large catalogue in
// fresh memory would cost more than the writes.
bool writeLinesTo(int fd, const std::vector<std::string>& lines) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    std::size_t used = 0;
    auto put = [&](const char* p, std::size_t n) {
        if (used + n > kChunk) {
            if (!writeAll(fd, std::string_view(buf.get(), used))) return false;
            used = 0;
            if (n > kChunk) return writeAll(fd, std::string_view(p, n));
        }
        std::memcpy(buf.get() + used, p, n);
        used += n;
        return true;
    };
    for (const auto& l : lines)
        if (!put(l.data(), l.size()) || !put("\r\n", 2)) return false;
    return writeAll(fd, std::string_view(buf.get(), used));
}

// 0 when `ok`, else the errno of the call that failed.
int errorOf(bool ok) { return ok ? 0 : (errno != 0 ? errno : EIO); }

}  // namespace

StagedFile::StagedFile(const std::string& path, const Fill& fill) : path_(path) {
    stage(fill.write, false);
}

StagedFile::StagedFile(const std::string& path, const std::function<void(FileSink&)>& produce,
                       bool compare)
    : path_(path) {
    stage(
        [&](int fd) {
            FileSink sink;
            sink.fd_ = fd;
            sink.oldFd_ = compare ? oldFd_ : -1;
            sink.buffer.reserve(FileSink::kChunk + 4096);
            produce(sink);
            sink.flush();
            if (compare && oldFd_ >= 0 && sink.same_) {
                char more;
                unchanged_ = ::read(oldFd_, &more, 1) == 0;  // the old file ends there too
            }
            return sink.error_;
        },
        compare);
    if (oldFd_ >= 0) ::close(oldFd_);
    oldFd_ = -1;
}

void StagedFile::stage(const std::function<int(int fd)>& fill, bool compare) {
    detail::Temporary t = detail::openTemporary(path_, detail::newFileMode());
    target_ = t.target;
    folder_ = t.folder;
    prefix_ = t.prefix;
    temp_ = t.path;
    Fd f(t.fd);
    auto fail = [&](int err) -> Error {
        if (f.fd >= 0) ::close(f.release());
        if (oldFd_ >= 0) ::close(oldFd_);
        oldFd_ = -1;
        ::unlink(temp_.c_str());
        temp_.clear();
        return cannotCreate(path_, err);
    };
    if (compare) oldFd_ = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);

    int err = 0;
    errno = 0;
    try {
        err = fill(f.fd);
    } catch (...) {
        (void)fail(0);  // a producer that throws leaves no temporary file either
        throw;
    }
    if (err != 0) throw fail(err);
    if (::fsync(f.fd) != 0) throw fail(errno);
    if (::close(f.release()) != 0) throw fail(errno);
}

StagedFile::~StagedFile() {
    if (oldFd_ >= 0) ::close(oldFd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void StagedFile::commit() {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        throw cannotCreate(path_, err);
    }
    committed_ = true;
    // The new file is in place now; syncing the folder makes the rename durable.
    // Its failure cannot be undone, so it is not reported.
    Fd dir(::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    detail::sweepStale(folder_, [this](std::string_view prefix) { return prefix == prefix_; });
}

void replaceFile(const std::string& path, std::string_view bytes) {
    StagedFile(path, StagedFile::Fill{[bytes](int fd) { return errorOf(writeAll(fd, bytes)); }})
        .commit();
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    StagedFile(path,
               StagedFile::Fill{[&lines](int fd) { return errorOf(writeLinesTo(fd, lines)); }})
        .commit();
}

void FileSink::compareWithOld() {
    old_.resize(buffer.size());
    std::size_t have = 0;
    while (have < old_.size()) {
        const ssize_t n = readSome(oldFd_, old_.data() + have, old_.size() - have);
        if (n <= 0) {
            same_ = false;  // the old file is shorter (or unreadable)
            return;
        }
        have += static_cast<std::size_t>(n);
    }
    same_ = old_ == buffer;
}

void FileSink::flush() {
    if (buffer.empty()) return;
    if (onFlush) onFlush(buffer);
    if (oldFd_ >= 0 && same_) compareWithOld();
    if (error_ == 0 && !writeAll(fd_, buffer)) error_ = errorOf(false);
    buffer.clear();
}

void replaceFileStreaming(const std::string& path, const std::function<void(FileSink&)>& produce) {
    StagedFile(path, produce).commit();
}

void sweepStaleTemporaries(const std::string& path) {
    const std::string folder = detail::dirPart(path);
    const std::string prefix = "." + path.substr(folder.size()).substr(0, 200) + ".";
    detail::sweepStale(folder, [&prefix](std::string_view p) { return p == prefix; });
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace mirel
