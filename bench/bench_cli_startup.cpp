// Small commands start like a small program: `mirel -help`, `-find`, `-add-link` and
// `-start` on a catalogue of one empty section, each as a process of its own, paired
// run for run against the floor: a minimal QCoreApplication of the same Qt that reads
// one file (floors/floor_qcore.cpp, the catalogue). Limit: 1.5 times the floor.
//
// The executable is $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout); it is copied into a program folder on the disk where the user's
// files live, as a portable install has it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"

namespace fs = std::filesystem;

namespace {

using mirel::bench::ProgramFolder;
using mirel::bench::Spread;

struct SmallFolder : ProgramFolder {
    explicit SmallFolder(const std::string& d) : ProgramFolder(d) {
        writeSettings("[Main]\r\nFile=" + dir + "links.htm\r\n");
        mirel::bench::plainWrite(catalogue(), "[Main]\r\n\r\n", false);
    }
};

std::string floorProgram() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "floor_qcore").string();
}

void BM_SmallCommand(benchmark::State& state, std::vector<std::string> args) {
    SmallFolder folder(mirel::bench::benchDir("clistartup") + args[0].substr(1) + "/");
    const std::string out = mirel::bench::benchDir("clistartup") + "out.txt";
    args.insert(args.begin(), folder.exe());
    const std::vector<std::string> floor = {floorProgram(), folder.catalogue()};
    Spread ratio, oursMs, floorMs;
    // Warm: the first run of each pays for the files it maps.
    mirel::bench::runProcess(args, out);
    mirel::bench::runProcess(floor, out);
    for (auto _ : state) {
        const mirel::bench::ProcessRun ours = mirel::bench::runProcess(args, out);
        const mirel::bench::ProcessRun plain = mirel::bench::runProcess(floor, out);
        if (ours.status != 0 && ours.status != 2) {
            state.SkipWithError("the command failed");
            return;
        }
        if (plain.status != 0) {
            state.SkipWithError("the floor program failed");
            return;
        }
        ratio.add(ours.seconds / plain.seconds);
        oursMs.add(ours.seconds);
        floorMs.add(plain.seconds);
    }
    ratio.report(state, "ratio_to_qcore");
    state.counters["ratio_limit"] = 1.5;
    oursMs.report(state, "ours_ms", 1e3);
    floorMs.report(state, "floor_ms", 1e3);
}
BENCHMARK_CAPTURE(BM_SmallCommand, help, std::vector<std::string>{"-help"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SmallCommand, find, std::vector<std::string>{"-find", "x"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SmallCommand, add_link,
                  std::vector<std::string>{"-add-link", "https://a.example/", "A", "-section",
                                           "Main"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SmallCommand, start, std::vector<std::string>{"-start"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(mirel::bench::benchDir("clistartup"), ec);
    return 0;
}
