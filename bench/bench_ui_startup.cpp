// Window start-up: from starting the real `mirel` process to the first paint of its
// main window, on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The
// program ends itself at the first paint (MIREL_EXIT_AT_FIRST_PAINT), before any
// close step, so nothing is written but the default catalogue of the first run.
//
// The executable is $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout). It is copied into a fresh program folder, as a new user has it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path mirelExecutable() {
    if (const char* e = std::getenv("MIREL_EXE")) return e;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "mirel";
}

// A program folder holding only a copy of the executable (and, given a link count,
// a catalogue of that many links in one section).
struct ProgramFolder {
    fs::path dir;
    fs::path exe;
    explicit ProgramFolder(int links = 0) {
        std::string tmpl = (fs::temp_directory_path() / "mirel-bench-ui-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
        exe = dir / "mirel";
        fs::copy_file(mirelExecutable(), exe);
        if (links > 0) {
            std::ofstream cat(dir / "main.tex", std::ios::binary);
            cat << "[Big]\r\n";
            for (int i = 0; i < links; ++i)
                cat << "https://www.example.org/news/" << i << "/index.html?ref=" << i % 1000
                    << "|The news page " << i << (i % 3 == 0 ? "|A short description" : "")
                    << "\r\n";
            cat << "\r\n";
        }
    }
    ~ProgramFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Runs the program until its first paint; false when it did not end cleanly.
bool runToFirstPaint(const fs::path& exe) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("MIREL_EXIT_AT_FIRST_PAINT=1");
    if (!std::getenv("QT_QPA_PLATFORM")) env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = exe.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_WindowFirstPaint(benchmark::State& state) {
    ProgramFolder folder;
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!runToFirstPaint(folder.exe)) {
            state.SkipWithError("mirel did not reach its first paint");
            return;
        }
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s > worst) worst = s;
    }
    state.counters["worst_s"] = worst;
    state.counters["limit_s"] = 0.5;
}
BENCHMARK(BM_WindowFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The same with a catalogue of 1,000,000 links in one section: the window must appear
// within a second.
void BM_WindowFirstPaintMillionLinks(benchmark::State& state) {
    ProgramFolder folder(1000000);
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!runToFirstPaint(folder.exe)) {
            state.SkipWithError("mirel did not reach its first paint");
            return;
        }
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s > worst) worst = s;
    }
    state.counters["catalogue_MB"] =
        static_cast<double>(fs::file_size(folder.dir / "main.tex")) / 1e6;
    state.counters["worst_s"] = worst;
    state.counters["limit_s"] = 1.0;
}
BENCHMARK(BM_WindowFirstPaintMillionLinks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
