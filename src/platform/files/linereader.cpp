#include "platform/files/linereader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"

namespace mirel {

LineReader::LineReader(const std::string& path, std::size_t piece, std::uint64_t from)
    : path_(path), size_(piece > 0 ? piece : 1), from_(from) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw cannotOpen(path);
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw cannotOpen(path);
    }
    if (from > 0 && ::lseek(fd_, static_cast<off_t>(from), SEEK_SET) < 0) {
        ::close(fd_);
        throw cannotOpen(path);
    }
    // Not cleared: every byte is read into it before it is looked at.
    buffer_.reset(new char[size_]);
}

LineReader::~LineReader() { ::close(fd_); }

std::size_t LineReader::readInto(char* at, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(fd_, at, room);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw cannotOpen(path_);
    }
}

void LineReader::grow(std::size_t kept) {
    std::unique_ptr<char[]> bigger(new char[size_ * 2]);
    std::memcpy(bigger.get(), buffer_.get(), kept);
    buffer_ = std::move(bigger);
    size_ *= 2;
}

}  // namespace mirel
