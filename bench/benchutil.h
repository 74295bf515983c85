#pragma once
// Shared by the benchmarks: a scratch folder, a stopwatch and the plain operations that
// our code is compared against. A floor is the operation without waste: read(2) into
// a buffer that is not cleared first (the whole file where the work holds it, else
// piece by piece through one buffer), write(2), one fsync.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mirel::bench {

// The disk where the program folder lives, as a user has it: $MIREL_BENCH_DIR, else a
// folder in the build folder (this program's folder's parent); one folder per process,
// removed by the caller. Never a RAM disk: a floor that writes or syncs is measured
// where the user's files are.
inline std::string benchDir(const std::string& tag) {
    static std::string dir = [&tag] {
        const char* env = std::getenv("MIREL_BENCH_DIR");
        const std::string base =
            env ? std::string(env)
                : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                   "bench-scratch")
                      .string();
        std::string d = base + "/mirel-bench-" + tag + "-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(d);
        // The versions the merge keeps go with the folder, not into the user's home.
        setenv("XDG_STATE_HOME", (d + "state").c_str(), 1);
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

// A file's bytes as the plain floor holds them: one buffer of the file's size, not
// cleared first, filled by read(2).
struct PlainBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

inline PlainBytes plainRead(const std::string& path) {
    PlainBytes out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto want = static_cast<std::size_t>(st.st_size);
        out.data.reset(new char[want]);
        while (out.size < want) {
            const ssize_t n = ::read(fd, out.data.get() + out.size, want - out.size);
            if (n <= 0) break;
            out.size += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return out;
}

// A file read with read(2) piece by piece through one buffer of `piece` bytes, not
// cleared first: the least a single pass over a file can do. Gives the bytes read.
inline std::size_t plainReadThrough(const std::string& path, std::size_t piece = 256 * 1024) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::unique_ptr<char[]> buffer(new char[piece]);
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.get(), piece)) > 0;)
        total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
}

// `from` copied to a new file `to` piece by piece through one buffer, with one fsync:
// reading a file, writing as many bytes and making them durable.
inline void plainCopy(const std::string& from, const std::string& to,
                      std::size_t piece = 256 * 1024) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in >= 0 && out >= 0) {
        std::unique_ptr<char[]> buffer(new char[piece]);
        for (ssize_t n; (n = ::read(in, buffer.get(), piece)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const ssize_t w = ::write(out, buffer.get() + at, static_cast<std::size_t>(n - at));
                if (w <= 0) break;
                at += w;
            }
        }
        ::fsync(out);
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
}

// `bytes` written to a new file with write(2) and, when `sync`, made durable with one
// fsync: the least a safe replace of a file can do.
inline void plainWrite(const std::string& path, std::string_view bytes, bool sync = true) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    if (sync) ::fsync(fd);
    ::close(fd);
}

// One run of a program as a process of its own, timed from outside.
struct ProcessRun {
    int status = -1;      // exit status; -1 when it did not exit normally
    double seconds = -1;  // wall clock, from start to reaped
    double cpu = 0;       // user and system seconds
    double peak = 0;      // peak resident bytes
};

// Runs `args` (a program found on PATH or a path) with its standard output into the
// file `out` (not /dev/null, where grep stops at the first match) and `extraEnv`
// ("NAME=value") added to the environment, from the small helper `measure` beside the
// benchmark, so its peak is its own.
inline ProcessRun runProcess(const std::vector<std::string>& args, const std::string& out,
                             const std::vector<std::string>& extraEnv = {}) {
    auto quoted = [](const std::string& s) { return "'" + s + "'"; };
    std::string cmd =
        quoted(
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "measure").string()) +
        " " + quoted(out);
    for (const std::string& e : extraEnv) cmd += " " + quoted(e);
    cmd += " --";
    for (const std::string& a : args) cmd += " " + quoted(a);
    ProcessRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    if (std::fscanf(p, "%d %lf %lf %lf", &r.status, &r.seconds, &r.cpu, &r.peak) != 4) r = {};
    if (::pclose(p) != 0) r = {};
    return r;
}

// Figures of paired runs: the median and the spread, printed as counters.
struct Spread {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    template <class State>
    void report(State& state, const std::string& name, double scale = 1) const {
        state.counters[name] = median() * scale;
        state.counters[name + "_min"] = min() * scale;
        state.counters[name + "_max"] = max() * scale;
    }
};

// The program under test: $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout).
inline std::filesystem::path mirelExecutable() {
    if (const char* e = std::getenv("MIREL_EXE")) return e;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "mirel";
}

// A link line of a realistic shape, about 90 bytes: address, title and, for every
// third, a description.
inline std::string linkLine(std::mt19937& rng, int i) {
    static const char* words[] = {"news",  "search", "weather", "maps",  "docs",
                                  "music", "video",  "travel",  "books", "science"};
    std::string line = "https://www.example.org/" + std::string(words[rng() % 10]) + "/" +
                       std::to_string(i) + "/index.html?ref=" + std::to_string(rng() % 1000) +
                       "|The " + words[rng() % 10] + " page " + std::to_string(i);
    if (i % 3 == 0) line += std::string("|A short description of ") + words[rng() % 10];
    return line;
}

// The bytes of a catalogue of `sections` sections ("Section 0", ...) sharing `links`
// link lines evenly, each padded to `lineBytes` when that is longer; CR LF line ends.
inline std::string catalogueBytes(int sections, int links, std::size_t lineBytes = 0) {
    std::mt19937 rng(5);
    std::string bytes;
    const int per = sections > 0 ? links / sections : 0;
    for (int s = 0, i = 0; s < sections; ++s) {
        bytes += "[Section " + std::to_string(s) + "]\r\n";
        for (int k = 0; k < per; ++k) {
            std::string line = linkLine(rng, i++);
            if (lineBytes > line.size()) line.append(lineBytes - line.size(), 'd');
            bytes += line;
            bytes += "\r\n";
        }
        bytes += "\r\n";
    }
    return bytes;
}

// A portable install in a folder of its own: a copy of the executable, and whatever
// the benchmark writes beside it. Removed with the object.
struct ProgramFolder {
    std::string dir;  // ends in '/'
    explicit ProgramFolder(std::string d) : dir(std::move(d)) {
        if (dir.empty() || dir.back() != '/') dir += '/';
        std::filesystem::create_directories(dir);
        // The libraries it loads from its own folder when a run needs them.
        const std::filesystem::path built = mirelExecutable().parent_path();
        for (const char* file : {"mirel-window.so", "mirel-linkcheck.so"})
            if (std::filesystem::exists(built / file))
                std::filesystem::copy_file(built / file, dir + file,
                                           std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(mirelExecutable(), exe(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~ProgramFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    std::string exe() const { return dir + "mirel"; }
    std::string catalogue() const { return dir + "main.tex"; }
    void writeCatalogue(int sections, int links, std::size_t lineBytes = 0) const {
        plainWrite(catalogue(), catalogueBytes(sections, links, lineBytes), false);
    }
    void writeSettings(const std::string& text) const { std::ofstream(dir + "mirel.ini") << text; }
};

}  // namespace mirel::bench
