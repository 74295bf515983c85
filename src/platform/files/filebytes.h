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

    // The bytes before the first NUL, which ends a text; `cut` tells whether there was
    // one (as textBeforeNul, found while the bytes came in).
    std::string_view textBeforeNul(bool& cut) const {
        cut = nul_ != kNoNul;
        return {data_.get(), cut ? nul_ : size_};
    }

    // Throws Error "Cannot open file <path>". A regular file is read with one buffer of
    // its size; anything else (a pipe, a file under /proc) by growing the buffer. Each
    // piece is looked at for a NUL while it is fresh in the cache.
    static FileBytes read(const std::string& path);
    // A copy of bytes held in memory already.
    static FileBytes copyOf(std::string_view bytes);

private:
    static constexpr std::size_t kNoNul = ~std::size_t{0};
    void took(std::size_t from);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t nul_ = kNoNul;
};

}  // namespace mirel
