#include "platform/files/contenthash.h"

// Header only: the library's code is compiled in, so the program needs no shared library.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace mirel {

std::uint64_t hashBytes(std::string_view bytes, std::uint64_t seed) {
    return XXH3_64bits_withSeed(bytes.data(), bytes.size(), seed);
}

}  // namespace mirel
