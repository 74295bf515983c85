#include "platform/files/filebytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace mirel {

namespace {

// read() that retries on EINTR; -1 on an error.
ssize_t readSome(int fd, char* buf, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buf, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace

void FileBytes::took(std::size_t from) {
    const std::string_view piece(data_.get() + from, size_ - from);
    if (nul_ == kNoNul && !piece.empty())
        if (const void* nul = std::memchr(piece.data(), '\0', piece.size()))
            nul_ = static_cast<std::size_t>(static_cast<const char*>(nul) - data_.get());
}

FileBytes FileBytes::read(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw cannotOpen(path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) throw cannotOpen(path);

    // One byte more than a regular file's size shows at once that it did not grow.
    std::size_t capacity = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    FileBytes out;
    out.data_.reset(new char[capacity]);  // not cleared: the read fills it
    // Pieces small enough to stay in the cache for the looks that follow each.
    constexpr std::size_t kPiece = 1024 * 1024;
    for (;;) {
        if (out.size_ == capacity) {
            capacity *= 2;
            std::unique_ptr<char[]> bigger(new char[capacity]);
            std::memcpy(bigger.get(), out.data_.get(), out.size_);
            out.data_ = std::move(bigger);
        }
        const ssize_t n =
            readSome(fd, out.data_.get() + out.size_, std::min(kPiece, capacity - out.size_));
        if (n < 0) throw cannotOpen(path);
        if (n == 0) break;
        const std::size_t from = out.size_;
        out.size_ += static_cast<std::size_t>(n);
        out.took(from);
    }
    return out;
}

FileBytes FileBytes::copyOf(std::string_view bytes) {
    FileBytes out;
    out.data_.reset(new char[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(out.data_.get(), bytes.data(), bytes.size());
    out.size_ = bytes.size();
    out.took(0);
    return out;
}

}  // namespace mirel
