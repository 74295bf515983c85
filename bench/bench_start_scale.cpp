// `mirel -start` as a process of its own, in a program folder on the disk where the
// user's files live, on a catalogue of 1,000,000 links in one
// section, and on catalogues of about 100 MB whose lines are 1 KB and 1 MB long: its
// time against the floor (read(2) of the catalogue piece by piece through one buffer
// not cleared first, write(2) of the page's bytes, one fsync), and its peak memory
// above the same program on a one-link catalogue, against the catalogue file's size.
// The floor runs in the same benchmark, paired with each run; median and spread over
// the runs.
//
// The executable is $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout); it is copied into the program folder, as a portable install has it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"

namespace fs = std::filesystem;

namespace {

using mirel::bench::seconds;

using mirel::bench::ProgramFolder;

// A program folder whose catalogue is `links` link lines in one section, each padded
// to `lineBytes` when given, and whose page goes beside it.
struct StartFolder : ProgramFolder {
    StartFolder(const std::string& d, int links, std::size_t lineBytes = 0) : ProgramFolder(d) {
        writeSettings("[Main]\r\nFile=" + dir + "links.htm\r\n");
        writeCatalogue(1, links, lineBytes);
    }
    std::string page() const { return dir + "links.htm"; }
};

// Runs `mirel -start` from a helper (this program with --measure-child) whose own
// memory is small: a child's peak counts the peak of the process it was started
// from. Gives the run's seconds and peak resident set in bytes; -1 when it failed.
struct Run {
    double seconds = -1;
    long peak = -1;
};
Run runStart(const StartFolder& f) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd = "'" + self + "' --measure-child '" + f.exe() + "'";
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Arg 0: 1,000,000 links of about 90 bytes; arg 1: 100,000 lines of 1 KB; arg 2: 100
// lines of 1 MB.
void BM_StartCommandLine(benchmark::State& state) {
    static const struct {
        int links;
        std::size_t lineBytes;
        const char* label;
        double limit;
    } kinds[] = {{1000000, 0, "1M links", 1.3},
                 {100000, 1024, "1 KB lines", 1.5},
                 {100, 1 << 20, "1 MB lines", 1.5}};
    const auto& kind = kinds[state.range(0)];
    state.SetLabel(kind.label);
    const std::string base = mirel::bench::benchDir("startscale");
    StartFolder big(base + "big/", kind.links, kind.lineBytes);
    StartFolder tiny(base + "tiny/", 1);
    const double file = static_cast<double>(fs::file_size(big.catalogue()));
    std::vector<double> ratios, oursMs, plainMs, memory;
    for (auto _ : state) {
        const Run run = runStart(big);
        const Run empty = runStart(tiny);
        if (run.peak < 0 || empty.peak < 0) {
            state.SkipWithError("mirel -start failed");
            return;
        }
        double plain = 0;
        {
            const mirel::bench::PlainBytes page = mirel::bench::plainRead(big.page());
            plain = seconds([&] {
                benchmark::DoNotOptimize(mirel::bench::plainReadThrough(big.catalogue()));
                mirel::bench::plainWrite(base + "plain.htm", page.view());
            });
        }
        ratios.push_back(run.seconds / plain);
        oursMs.push_back(run.seconds * 1e3);
        plainMs.push_back(plain * 1e3);
        memory.push_back(static_cast<double>(run.peak - empty.peak) / file);
    }
    state.counters["ratio_median"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["time_limit"] = kind.limit;
    state.counters["ours_ms"] = median(oursMs);
    state.counters["floor_ms"] = median(plainMs);
    state.counters["file_MB"] = file / 1e6;
    state.counters["peak_above_empty_to_file"] = median(memory);
    state.counters["peak_above_empty_to_file_max"] =
        *std::max_element(memory.begin(), memory.end());
    state.counters["memory_limit"] = 1.2;
}
BENCHMARK(BM_StartCommandLine)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();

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
