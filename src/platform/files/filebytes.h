#pragma once
// A file's bytes held in memory of their own, read straight into it: the memory is not
// cleared first and nothing is copied after the read.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace mirel {

class FileBytes {
public:
    FileBytes() = default;
    FileBytes(FileBytes&&) noexcept = default;
    FileBytes& operator=(FileBytes&&) noexcept = default;

    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }

    // Throws Error "Cannot open file <path>". A regular file is read with one buffer of
    // its size; anything else (a pipe, a file under /proc) by growing the buffer.
    static FileBytes read(const std::string& path);
    // A copy of bytes held in memory already.
    static FileBytes copyOf(std::string_view bytes);

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

}  // namespace mirel
