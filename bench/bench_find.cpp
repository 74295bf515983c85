// `mirel -find TEXT` on a catalogue of 1,000,000 links, as a process of its own, against
// `grep -F -i -c TEXT main.tex` on the same file (limit: 3 times grep's time).
//
// The executable is $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout); it is copied into the program folder, as a portable install has it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using mirel::bench::seconds;

// 1,000,000 links in 100 sections.
struct FindFolder : mirel::bench::ProgramFolder {
    explicit FindFolder(const std::string& d) : ProgramFolder(d) {
        writeSettings("[Main]\r\n");
        writeCatalogue(100, 1000000);
    }
};

// Runs a program with its standard output into a file (not /dev/null, where grep stops
// at the first match as if asked only whether there is one); its exit status. `cpu`
// gets the processor time it used (user and system): on a machine shared with other
// work the wall clock also counts the time it waited for a processor.
int runQuiet(const std::vector<std::string>& args, double* cpu = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    static const std::string out = mirel::bench::benchDir("find") + "out.txt";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int status = -1;
    struct rusage ru {};
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        wait4(pid, &status, 0, &ru);
    if (cpu)
        *cpu += static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_FindCommandMillion(benchmark::State& state, const char* text) {
    static FindFolder folder(mirel::bench::benchDir("find") + "folder/");
    const std::string catalogue = folder.catalogue();
    double ours = 0, grep = 0, oursCpu = 0, grepCpu = 0;
    for (auto _ : state) {
        int status = -1;
        ours += seconds([&] { status = runQuiet({folder.exe(), "-find", text}, &oursCpu); });
        if (status != 0 && status != 2) {
            state.SkipWithError("mirel -find failed");
            return;
        }
        int grepStatus = -1;
        grep += seconds([&] {
            grepStatus = runQuiet({"grep", "-F", "-i", "-c", text, catalogue}, &grepCpu);
        });
        if (grepStatus != 0 && grepStatus != 1) {
            state.SkipWithError(("grep failed: " + std::to_string(grepStatus)).c_str());
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["grep_ms"] = grep / n * 1e3;
    state.counters["ours_cpu_ms"] = oursCpu / n * 1e3;
    state.counters["grep_cpu_ms"] = grepCpu / n * 1e3;
    state.counters["ratio_to_grep"] = ours / grep;
    state.counters["cpu_ratio_to_grep"] = oursCpu / grepCpu;
    state.counters["ratio_limit"] = 3;
}
BENCHMARK_CAPTURE(BM_FindCommandMillion, one_link, "page 765432")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCommandMillion, none, "absent text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FindCommandMillion, a_tenth, "science page")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(mirel::bench::benchDir("find"), ec);
    return 0;
}
