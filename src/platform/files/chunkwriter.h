#pragma once
// Bytes bound for an open file, gathered into chunks of a fixed size: output of any
// length goes out in few write(2) calls and is never held whole.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace mirel {

class ChunkWriter {
public:
    static constexpr std::size_t kChunk = 1024 * 1024;

    explicit ChunkWriter(int fd);
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    void append(std::string_view s) {
        if (s.size() > static_cast<std::size_t>(end_ - at_)) {
            appendLong(s);
            return;
        }
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }
    // Room for `n` bytes, to be filled and then handed over with advance(n). The
    // buffer grows only for a piece longer than a chunk.
    char* room(std::size_t n) {
        if (n > static_cast<std::size_t>(end_ - at_)) makeRoom(n);
        return at_;
    }
    void advance(std::size_t n) { at_ += n; }
    // Takes the blocks of a file of about `bytes` at once, in one piece, rather than
    // as each chunk comes (finish() cuts the file to what was written); does nothing
    // where the file system cannot.
    void preallocate(std::size_t bytes);
    // Writes out what is gathered.
    void flush();
    // Writes out what is gathered and cuts a preallocated file to its bytes; gives
    // error().
    int finish();
    // 0, or the errno of the first write that failed (later output is dropped).
    int error() const { return error_; }
    // The bytes written out so far.
    std::size_t written() const { return written_; }

private:
    void appendLong(std::string_view s);
    void makeRoom(std::size_t n);

    int fd_;
    int error_ = 0;
    std::size_t written_ = 0;
    bool preallocated_ = false;
    std::size_t size_ = kChunk;
    std::unique_ptr<char[]> buffer_;
    char* at_;
    char* end_;
};

}  // namespace mirel
