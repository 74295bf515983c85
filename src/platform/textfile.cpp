#include "platform/textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/error.h"
#include "platform/linesplit.h"

namespace mirel {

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
    // Hands the descriptor over, so the destructor does not close it again: by then the number
    // could belong to another open file.
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string dirPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links ends at (which may not exist yet).
bool followLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return false;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : dirPart(path) + target;
    }
    return false;  // a loop
}

// Permission bits a newly created file gets: 0666 less the process umask. The
// umask is read from /proc rather than set and restored, which would race.
mode_t newFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    }
    return 0666 & ~mask;
}

int openForReading(const std::string& path, struct stat& st) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw cannotOpen(path);
    // Opening a folder read-only succeeds, so it has to be refused here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw cannotOpen(path);
    }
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

std::string readFileBytes(const std::string& path) {
    struct stat st;
    Fd f(openForReading(path, st));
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

// Reads through one small reused buffer instead of a buffer the size of the file:
// fresh memory for a large file costs more in page faults than the split itself.
std::vector<std::string> readLines(const std::string& path) {
    bool cut = false;
    return readLines(path, cut);
}

std::vector<std::string> readLines(const std::string& path, bool& cutAtNul) {
    std::vector<std::string> lines;
    readLines(
        path, cutAtNul, [&lines](std::string&& l) { lines.push_back(std::move(l)); },
        [&lines](std::size_t expected) { lines.reserve(expected); });
    return lines;
}

void readLines(const std::string& path, bool& cutAtNul,
               const std::function<void(std::string&&)>& each,
               const std::function<void(std::size_t)>& expect) {
    struct stat st;
    Fd f(openForReading(path, st));
    constexpr std::size_t kChunk = 64 * 1024;
    std::unique_ptr<char[]> buf(new char[kChunk]);

    std::size_t count = 0;
    const std::function<void(std::string&&)> counted = [&](std::string&& l) {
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

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    // The 2 is for CR LF, which makes the reservation exact.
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

// Temporary files of this target left by writers that were killed before their
// rename: "<prefix><pid>-XXXXXX" whose process is gone. A live writer's file is
// never touched, so concurrent writers stay safe.
void sweepStale(const std::string& folder, const std::string& prefix) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() <= prefix.size() + 7 || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = name.substr(prefix.size());
        std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6 ||
            rest.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const long pid = std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        stale.emplace_back(name);
    }
    ::closedir(d);
    for (const auto& n : stale) ::unlink((folder + n).c_str());
}

// The safe replace; `fill` writes the new content to the temporary file's
// descriptor and says whether every write went through.
template <class Fill>
void replaceWith(const std::string& path, Fill&& fill) {
    std::string target = path;
    if (target.empty() || target.back() == '/' || !followLinks(target)) throw cannotCreate(path);

    struct stat old;
    bool hadOld = ::stat(target.c_str(), &old) == 0;
    // Only a regular file is replaced: renaming over a device or a pipe (a page path
    // of /dev/null, say) would put a plain file where the system expects the node.
    if (hadOld && (!S_ISREG(old.st_mode) || !(old.st_mode & S_IWUSR))) throw cannotCreate(path);

    std::string folder = dirPart(target);
    std::string base = target.substr(folder.size());
    // A hidden name beside the target; mkostemp makes it unique among writers. The
    // writer's process id in it lets a later replace sweep what a killed one left.
    const std::string tmpPrefix = "." + base.substr(0, 200) + ".";
    std::string tmp = folder + tmpPrefix + std::to_string(::getpid()) + "-XXXXXX";
    Fd f(::mkostemp(tmp.data(), O_CLOEXEC));
    if (f.fd < 0) throw cannotCreate(path);

    auto fail = [&]() -> Error {
        if (f.fd >= 0) ::close(f.release());
        ::unlink(tmp.c_str());
        return cannotCreate(path);
    };

    if (hadOld) {
        // Keep the owner where we may (root replacing another user's file);
        // a refusal only means the file becomes ours, as with any new file.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(f.fd, old.st_uid, old.st_gid);
        if (::fchmod(f.fd, old.st_mode & 07777) != 0) throw fail();
    } else if (::fchmod(f.fd, newFileMode()) != 0) {
        throw fail();
    }

    bool filled = false;
    try {
        filled = fill(f.fd);
    } catch (...) {
        (void)fail();  // a producer that throws leaves no temporary file either
        throw;
    }
    if (!filled) throw fail();
    if (::fsync(f.fd) != 0) throw fail();
    if (::close(f.release()) != 0) throw fail();
    if (::rename(tmp.c_str(), target.c_str()) != 0) throw fail();

    // The new file is in place now; syncing the folder makes the rename durable.
    // Its failure cannot be undone, so it is not reported.
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    sweepStale(folder, tmpPrefix);
}

// Lines go out through one small reused buffer: a copy of a large catalogue in
// fresh memory would cost more than the writes.
bool writeLinesTo(int fd, const std::vector<std::string>& lines) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    std::size_t used = 0;
    // With 65000 bytes waiting, a line of 1000 would pass 65536, so the 65000 go out first and the
    // line is copied to the start of the buffer. A line longer than the whole buffer is written
    // directly, after the waiting bytes, which keeps the order.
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
    // Writes what is left; with no lines at all this is zero bytes, which succeeds and leaves an
    // empty file.
    return writeAll(fd, std::string_view(buf.get(), used));
}

}  // namespace

void replaceFile(const std::string& path, std::string_view bytes) {
    replaceWith(path, [bytes](int fd) { return writeAll(fd, bytes); });
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    replaceWith(path, [&lines](int fd) { return writeLinesTo(fd, lines); });
}

void FileSink::flush() {
    if (ok_ && !buffer.empty()) ok_ = writeAll(fd_, buffer);
    buffer.clear();
}

void replaceFileStreaming(const std::string& path,
                          const std::function<void(FileSink&)>& produce) {
    replaceWith(path, [&produce](int fd) {
        FileSink sink;
        sink.fd_ = fd;
        sink.buffer.reserve(FileSink::kChunk + 4096);
        produce(sink);
        sink.flush();
        return sink.ok();
    });
}

void sweepStaleTemporaries(const std::string& path) {
    const std::string folder = dirPart(path);
    sweepStale(folder, "." + path.substr(folder.size()).substr(0, 200) + ".");
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes a symbolic link itself, not the file it points to.
bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace mirel
