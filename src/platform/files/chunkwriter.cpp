#include "platform/files/chunkwriter.h"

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
}

void ChunkWriter::appendLong(std::string_view s) {
    flush();
    if (s.size() <= size_) {
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    } else if (error_ == 0) {
        errno = 0;
        if (!detail::writeAll(fd_, s)) error_ = errno != 0 ? errno : EIO;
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
