#pragma once
// A fast 64-bit hash of bytes (XXH3): tells contents apart, not for secrets.
#include <cstdint>
#include <string_view>

namespace mirel {

std::uint64_t hashBytes(std::string_view bytes, std::uint64_t seed = 0);

// The same hash of bytes that come piece by piece.
class ContentHasher {
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher&) = delete;
    ContentHasher& operator=(const ContentHasher&) = delete;
    void add(std::string_view bytes);
    std::uint64_t digest() const;

private:
    void* state_;
};

}  // namespace mirel
