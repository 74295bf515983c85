#include "platform/files/chunkwriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/tempfile.h"

namespace mirel {

ChunkWriter::ChunkWriter(int fd)
    : fd_(fd), buffer_(new char[kChunk]), at_(buffer_.get()), end_(buffer_.get() + kChunk) {}

void ChunkWriter::flush() {
    const std::string_view out(buffer_.get(), static_cast<std::size_t>(at_ - buffer_.get()));
    at_ = buffer_.get();
    if (out.empty() || error_ != 0) return;
    errno = 0;
    if (!detail::writeAll(fd_, out)) error_ = errno != 0 ? errno : EIO;
    // The disk starts on the chunk now, while the next is made, rather than all at the
    // closing fsync; a file system that cannot is left to that fsync.
    if (error_ == 0)
        ::sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(out.size()),
                          SYNC_FILE_RANGE_WRITE);
    written_ += out.size();
}

void ChunkWriter::preallocate(std::size_t bytes) {
    preallocated_ =
        bytes > 0 && written_ == 0 && ::fallocate(fd_, 0, 0, static_cast<off_t>(bytes)) == 0;
}

int ChunkWriter::finish() {
    flush();
    if (error_ == 0 && preallocated_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
        error_ = errno != 0 ? errno : EIO;
    return error_;
}

void ChunkWriter::appendLong(std::string_view s) {
    flush();
    if (s.size() <= size_) {
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    } else if (error_ == 0) {
        errno = 0;
        if (!detail::writeAll(fd_, s)) error_ = errno != 0 ? errno : EIO;
        written_ += s.size();
    }
}

void ChunkWriter::makeRoom(std::size_t n) {
    flush();
    if (n <= size_) return;
    buffer_.reset(new char[n]);
    size_ = n;
    at_ = buffer_.get();
    end_ = at_ + n;
}

}  // namespace mirel
