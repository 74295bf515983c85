#pragma once
// Helpers shared by the fuzz targets.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::fuzz {

// A folder of this process's own, made once (on a RAM file system when there is one)
// and left to the system's cleanup of its temporary folders.
const std::string& scratchFolder();

// Code pages the settings may name, one of each kind: the default, UTF-8, other
// single-byte pages, and multi-byte ones whose every byte below 0x80 is that ASCII
// character (so "|" always splits a line).
const std::vector<std::string>& storedCodePages();

// Writes `bytes` to `path`, replacing it; aborts on failure.
void putFile(const std::string& path, std::string_view bytes);

// Stops the run as a crash, so libFuzzer keeps the input, when an invariant fails.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}
#define FUZZ_CHECK(cond)                           \
    do {                                           \
        if (!(cond)) ::mirel::fuzz::broken(#cond); \
    } while (0)

inline std::string_view asView(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace mirel::fuzz
