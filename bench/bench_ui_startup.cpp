// Window start-up: from starting the real `mirel` process to the first paint of its
// main window (with the grid showing the first section), on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise. The program ends itself at the first paint
// (MIREL_EXIT_AT_FIRST_PAINT), before any close step, so nothing is written but the
// default catalogue of the first run. Time and peak memory are taken from outside,
// as a user meets them.
//
// The large catalogues are measured beyond the empty window (a program folder with
// the default catalogue), run for run, against the floor of the same run: read(2) of
// the catalogue piece by piece through one buffer not cleared first, write(2) of as
// many bytes, one fsync (the floor of -start's benchmark).
//
// The executable is $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout). It is copied into a fresh program folder, as a new user has it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using mirel::bench::seconds;

// A new program folder on the disk where the user's files live.
std::string freshFolder() {
    static int n = 0;
    return mirel::bench::benchDir("uistartup") + "folder" + std::to_string(n++) + "/";
}

// A program folder holding only a copy of the executable and, given sections and
// links, a catalogue of that many sections sharing that many links evenly.
struct WindowFolder : mirel::bench::ProgramFolder {
    explicit WindowFolder(int sections = 0, int links = 0) : ProgramFolder(freshFolder()) {
        if (sections > 0) writeCatalogue(sections, links);
    }
};

struct Run {
    double seconds = -1;
    double peakBytes = -1;
};

// Runs the program until its first paint, from a helper (this program with
// --first-paint-child) whose own memory is small: a child's peak counts the peak of
// the process it was started from, and this one held the catalogues it wrote.
Run runToFirstPaint(const std::string& exe) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd = "'" + self + "' --first-paint-child '" + exe + "'";
    Run r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    if (std::fscanf(p, "%lf %lf", &r.seconds, &r.peakBytes) != 2) r = {};
    if (::pclose(p) != 0) r = {};
    return r;
}

// The helper: runs `<exe>` to its first paint, prints its seconds and peak resident
// bytes.
int firstPaintChild(const char* exe, const char* arg) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("MIREL_EXIT_AT_FIRST_PAINT=1");
    if (!std::getenv("QT_QPA_PLATFORM")) env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = exe, argument = arg ? arg : "";
    char* argv[] = {path.data(), arg ? argument.data() : nullptr, nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return 1;
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.6f %ld\n", s, ru.ru_maxrss * 1024L);
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Spread {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    void report(benchmark::State& state, const std::string& name, double scale = 1) const {
        state.counters[name] = median(v) * scale;
        state.counters[name + "_min"] = *std::min_element(v.begin(), v.end()) * scale;
        state.counters[name + "_max"] = *std::max_element(v.begin(), v.end()) * scale;
    }
};

// The floor of the window's start: a trivial QMainWindow of the same Qt to its first
// paint (floors/floor_window.cpp), after reading `file` into fresh memory when given.
std::string floorWindow() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "floor_window").string();
}

// The empty window (the default catalogue) against the trivial one, run for run.
void BM_WindowFirstPaint(benchmark::State& state) {
    WindowFolder folder;
    Spread ms, ratio, floorMs;
    for (auto _ : state) {
        const Run r = runToFirstPaint(folder.exe());
        const Run f = runToFirstPaint(floorWindow());
        if (r.seconds < 0 || f.seconds < 0) {
            state.SkipWithError("a window did not reach its first paint");
            return;
        }
        ms.add(r.seconds);
        floorMs.add(f.seconds);
        ratio.add(r.seconds / f.seconds);
    }
    ms.report(state, "first_paint_ms", 1e3);
    floorMs.report(state, "trivial_window_ms", 1e3);
    ratio.report(state, "to_trivial_window");
    state.counters["ratio_limit"] = 1.5;
}
BENCHMARK(BM_WindowFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

// 3,000,000 links in 100 sections against the trivial window that first reads the
// catalogue into fresh memory, run for run.
void BM_WindowFirstPaintThreeMillionLinks(benchmark::State& state) {
    WindowFolder big(100, 3000000);
    Spread ratio, ms, floorMs;
    for (auto _ : state) {
        const Run b = runToFirstPaint(big.exe());
        const Run f = runToFirstPaint(floorWindow() + "' '" + big.catalogue());
        if (b.seconds < 0 || f.seconds < 0) {
            state.SkipWithError("a window did not reach its first paint");
            return;
        }
        ratio.add(b.seconds / f.seconds);
        ms.add(b.seconds);
        floorMs.add(f.seconds);
    }
    ratio.report(state, "to_read_and_trivial_window");
    state.counters["ratio_limit"] = 1.5;
    ms.report(state, "first_paint_ms", 1e3);
    floorMs.report(state, "floor_ms", 1e3);
}
BENCHMARK(BM_WindowFirstPaintThreeMillionLinks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();

// 1,000,000 links in one section, beyond the empty window, paired run for run.
void BM_WindowFirstPaintMillionLinks(benchmark::State& state) {
    WindowFolder empty;
    WindowFolder big(1, 1000000);
    const double file = static_cast<double>(fs::file_size(big.catalogue()));
    const std::string scratch = big.dir + "floor.tmp";
    Spread ratio, beyondMs, floorMs, memory;
    for (auto _ : state) {
        const Run e = runToFirstPaint(empty.exe());
        const Run b = runToFirstPaint(big.exe());
        if (e.seconds < 0 || b.seconds < 0) {
            state.SkipWithError("mirel did not reach its first paint");
            return;
        }
        const double floor = seconds([&] { mirel::bench::plainCopy(big.catalogue(), scratch); });
        ratio.add((b.seconds - e.seconds) / floor);
        beyondMs.add(b.seconds - e.seconds);
        floorMs.add(floor);
        memory.add((b.peakBytes - e.peakBytes) / file);
    }
    state.counters["catalogue_MB"] = file / 1e6;
    ratio.report(state, "beyond_empty_to_floor");
    state.counters["time_limit"] = 2.5;
    beyondMs.report(state, "beyond_empty_ms", 1e3);
    floorMs.report(state, "floor_ms", 1e3);
    memory.report(state, "peak_above_empty_to_file");
    state.counters["memory_limit"] = 1.3;
}
BENCHMARK(BM_WindowFirstPaintMillionLinks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();

// 100,000 sections of one link against 100,000 links in one section, paired run for
// run: the time to show each as a user meets it, and what each adds to the empty
// window (the section list's own cost, with the larger file's bytes and lines).
void BM_WindowFirstPaintManySections(benchmark::State& state) {
    WindowFolder empty;
    WindowFolder many(100000, 100000);
    WindowFolder one(1, 100000);
    Spread ratio, beyond, manyMs, oneMs;
    for (auto _ : state) {
        const Run e = runToFirstPaint(empty.exe());
        const Run m = runToFirstPaint(many.exe());
        const Run o = runToFirstPaint(one.exe());
        if (e.seconds < 0 || m.seconds < 0 || o.seconds < 0) {
            state.SkipWithError("mirel did not reach its first paint");
            return;
        }
        ratio.add(m.seconds / o.seconds);
        beyond.add((m.seconds - e.seconds) / (o.seconds - e.seconds));
        manyMs.add(m.seconds);
        oneMs.add(o.seconds);
    }
    ratio.report(state, "sections_to_links");
    state.counters["limit"] = 1.5;
    beyond.report(state, "sections_to_links_beyond_empty");
    manyMs.report(state, "sections_100k_ms", 1e3);
    oneMs.report(state, "links_100k_ms", 1e3);
}
BENCHMARK(BM_WindowFirstPaintManySections)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--first-paint-child")
        return firstPaintChild(argv[2], argc == 4 ? argv[3] : nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(mirel::bench::benchDir("uistartup"), ec);
    return 0;
}
