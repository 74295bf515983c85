#pragma once
// A file's bytes read in place (mapped, read-only), for one pass over a large file
// without a copy of it: the search of the command line.
#include <string>
#include <string_view>

namespace mirel {

class MappedFile {
public:
    // Throws Error "Cannot open file <path>". A file that cannot be mapped (a pipe,
    // /proc) is read into memory instead.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {data_, size_}; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* map_ = nullptr;
    std::string read_;  // when not mapped
};

}  // namespace mirel
