#pragma once
// Shared by the benchmarks: a scratch folder, a stopwatch and the plain loops that our
// code is compared against.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace mirel::bench {

// $MIREL_BENCH_DIR, else /dev/shm (a RAM disk keeps disk flush times out of a
// comparison of code), else /tmp; one folder per process, removed by the caller.
inline std::string benchDir(const std::string& tag) {
    static std::string dir = [&tag] {
        const char* env = std::getenv("MIREL_BENCH_DIR");
        std::string base = env                                         ? env
                           : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                       : "/tmp";
        std::string d = base + "/mirel-bench-" + tag + "-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

template <class F>
double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline std::string plainRead(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

inline void plainWrite(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    for (std::size_t at = 0; at < bytes.size(); at += 65536)
        std::fwrite(bytes.data() + at, 1, std::min<std::size_t>(65536, bytes.size() - at), f);
    std::fclose(f);
}

}  // namespace mirel::bench
