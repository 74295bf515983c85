#include "platform/files/contenthash.h"

// Header only: the library's code is compiled in, so the program needs no shared library.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace mirel {

std::uint64_t hashBytes(std::string_view bytes, std::uint64_t seed) {
    return XXH3_64bits_withSeed(bytes.data(), bytes.size(), seed);
}

ContentHasher::ContentHasher() : state_(XXH3_createState()) {
    XXH3_64bits_reset_withSeed(static_cast<XXH3_state_t*>(state_), 0);
}

ContentHasher::~ContentHasher() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }

void ContentHasher::add(std::string_view bytes) {
    XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), bytes.data(), bytes.size());
}

std::uint64_t ContentHasher::digest() const {
    return XXH3_64bits_digest(static_cast<const XXH3_state_t*>(state_));
}

}  // namespace mirel
