// `mirel -start` on a catalogue of 1,000,000 links in one section, as a process of its
// own: its time against reading the catalogue plus writing the page's bytes with one
// fsync, and its peak memory above the same program on a one-link catalogue, against
// the catalogue file's size. The plain loops run in the same benchmark.
//
// The executable is $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout); it is copied into the program folder, as a portable install has it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "platform/textfile.h"

namespace fs = std::filesystem;

namespace {

using mirel::bench::plainRead;
using mirel::bench::seconds;

fs::path mirelExecutable() {
    if (const char* e = std::getenv("MIREL_EXE")) return e;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "mirel";
}

std::string linkLine(std::mt19937& rng, int i) {
    static const char* words[] = {"news",  "search", "weather", "maps",  "docs",
                                  "music", "video",  "travel",  "books", "science"};
    std::string line = "https://www.example.org/" + std::string(words[rng() % 10]) + "/" +
                       std::to_string(i) + "/index.html?ref=" + std::to_string(rng() % 1000) +
                       "|The " + words[rng() % 10] + " page " + std::to_string(i);
    if (i % 3 == 0) line += std::string("|A short description of ") + words[rng() % 10];
    return line;
}

struct ProgramFolder {
    std::string dir;
    explicit ProgramFolder(const std::string& d, int links) : dir(d) {
        fs::create_directories(dir);
        fs::copy_file(mirelExecutable(), dir + "mirel", fs::copy_options::overwrite_existing);
        std::ofstream(dir + "mirel.ini") << "[Main]\r\nFile=" << dir << "links.htm\r\n";
        std::mt19937 rng(5);
        std::vector<std::string> lines{"[Big]"};
        lines.reserve(static_cast<std::size_t>(links) + 2);
        for (int i = 0; i < links; ++i) lines.push_back(linkLine(rng, i));
        lines.emplace_back();
        mirel::writeLines(dir + "main.tex", lines);
    }
    ~ProgramFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string catalogue() const { return dir + "main.tex"; }
    std::string page() const { return dir + "links.htm"; }
};

// Runs `mirel -start` from a helper (this program with --measure-child) whose own
// memory is small: a child's peak counts the peak of the process it was started
// from. Gives the run's seconds and peak resident set in bytes; -1 when it failed.
struct Run {
    double seconds = -1;
    long peak = -1;
};
Run runStart(const ProgramFolder& f) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd = "'" + self + "' --measure-child '" + f.dir + "mirel'";
    Run r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    if (std::fscanf(p, "%lf %ld", &r.seconds, &r.peak) != 2) r = {};
    if (::pclose(p) != 0) r = {};
    return r;
}

// The helper: runs `<exe> -start`, prints its seconds and peak resident bytes.
int measureChild(const char* exe) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(exe, exe, "-start", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid) return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    std::printf("%.6f %ld\n", s, ru.ru_maxrss * 1024L);
    return 0;
}

// The bytes of a page written as one file with one fsync.
void plainWriteSynced(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + at, std::min<std::size_t>(65536, bytes.size() - at));
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

void BM_StartCommandLineMillion(benchmark::State& state) {
    const std::string base = mirel::bench::benchDir("startscale");
    ProgramFolder big(base + "big/", 1000000);
    ProgramFolder tiny(base + "tiny/", 1);
    const double file = static_cast<double>(fs::file_size(big.catalogue()));
    double ours = 0, plain = 0;
    long peak = 0, empty = 0;
    for (auto _ : state) {
        const Run run = runStart(big);
        if (run.peak < 0) {
            state.SkipWithError("mirel -start failed");
            return;
        }
        ours += run.seconds;
        peak = std::max(peak, run.peak);
        {
            const std::string pageBytes = plainRead(big.page());
            plain += seconds([&] {
                std::string cat = plainRead(big.catalogue());
                benchmark::DoNotOptimize(cat.data());
                plainWriteSynced(base + "plain.htm", pageBytes);
            });
        }
        empty = std::max(empty, runStart(tiny).peak);
    }
    state.counters["ratio_to_read_write_fsync"] = ours / plain;
    state.counters["time_limit"] = 2;
    state.counters["ours_ms"] = ours / static_cast<double>(state.iterations()) * 1e3;
    state.counters["plain_ms"] = plain / static_cast<double>(state.iterations()) * 1e3;
    state.counters["file_MB"] = file / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["empty_MB"] = static_cast<double>(empty) / 1e6;
    state.counters["peak_above_empty_to_file"] = static_cast<double>(peak - empty) / file;
    state.counters["memory_limit"] = 1.5;
}
BENCHMARK(BM_StartCommandLineMillion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--measure-child") return measureChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(mirel::bench::benchDir("startscale"), ec);
    return 0;
}
