// The three-way merge of catalogues at scale: a base of 1,000,000 links in 1,000
// sections, ours and theirs each changed in 500 places of their own (links added,
// deleted, edited, moved), so the sides differ in 1,000 places. Reading the three
// files and merging them, against the floor: read(2) of the three files, each into a
// buffer of its size not cleared first. Median and spread over the runs, the floor
// paired with each run.
//
// The files lie on the disk where the build folder is ($MIREL_BENCH_DIR, else beside
// this program), never on a RAM disk: a program folder is on a disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "catalogue/merge/catalogue_merge.h"
#include "platform/files/filebytes.h"

namespace fs = std::filesystem;

namespace {

using mirel::bench::seconds;

std::string diskDir() {
    static const std::string dir = [] {
        const char* env = std::getenv("MIREL_BENCH_DIR");
        const std::string base =
            env ? std::string(env) : fs::read_symlink("/proc/self/exe").parent_path().string();
        std::string d = base + "/mirel-bench-merge-" + std::to_string(::getpid()) + "/";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t e = bytes.find("\r\n", at);
        out.push_back(bytes.substr(at, e - at));
        at = e + 2;
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// `changes` changes at random places of the link lines: an edit of the title, a
// delete, a new link after it, or a move to the end of another section.
std::string changed(const std::vector<std::string>& base, int changes, unsigned seed,
                    const std::string& tag) {
    std::vector<std::string> lines = base;
    std::mt19937 rng(seed);
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] == '[') headers.push_back(i);
    for (int c = 0; c < changes; ++c) {
        std::size_t i = rng() % lines.size();
        while (lines[i].empty() || lines[i][0] == '[') i = (i + 1) % lines.size();
        switch (c % 4) {
            case 0:
                lines[i] = lines[i].substr(0, lines[i].find('|')) + "|" + tag + std::to_string(c);
                break;
            case 1:
                lines[i] = "\x01";  // dropped below
                break;
            case 2:
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             "https://new.example/" + tag + "/" + std::to_string(c) + "|New");
                for (std::size_t& h : headers)
                    if (h > i) ++h;
                break;
            case 3: {
                const std::string moved = lines[i];
                lines[i] = "\x01";
                std::size_t h = headers[rng() % headers.size()];
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(h) + 1, moved);
                for (std::size_t& k : headers)
                    if (k > h) ++k;
                break;
            }
        }
    }
    std::erase(lines, std::string("\x01"));
    return joinLines(lines);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_MergeMillionLinks(benchmark::State& state) {
    const std::string dir = diskDir();
    const std::string baseBytes = mirel::bench::catalogueBytes(1000, 1000000);
    const std::vector<std::string> baseLines = splitLines(baseBytes);
    const std::string base = dir + "base.tex", ours = dir + "ours.tex", theirs = dir + "theirs.tex";
    mirel::bench::plainWrite(base, baseBytes);
    mirel::bench::plainWrite(ours, changed(baseLines, 500, 1, "ours"));
    mirel::bench::plainWrite(theirs, changed(baseLines, 500, 2, "theirs"));
    std::vector<double> ratios, oursMs, floorMs;
    std::size_t conflicts = 0, added = 0;
    for (auto _ : state) {
        mirel::MergeResult r;
        const double t = seconds([&] {
            // As mirel -merge reads them.
            const mirel::FileBytes b = mirel::FileBytes::read(base);
            const mirel::FileBytes o = mirel::FileBytes::read(ours);
            const mirel::FileBytes th = mirel::FileBytes::read(theirs);
            r = mirel::mergeCatalogues(b.view(), o.view(), th.view());
        });
        benchmark::DoNotOptimize(r.merged.data());
        conflicts = r.report.conflicts.size();
        added = r.report.intoOurs.linksAdded;
        const double floor = seconds([&] {
            for (const std::string* p : {&base, &ours, &theirs})
                benchmark::DoNotOptimize(mirel::bench::plainRead(*p).data.get());
        });
        ratios.push_back(t / floor);
        oursMs.push_back(t * 1e3);
        floorMs.push_back(floor * 1e3);
    }
    state.counters["ratio_median"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["ours_ms"] = median(oursMs);
    state.counters["ours_ms_min"] = *std::min_element(oursMs.begin(), oursMs.end());
    state.counters["ours_ms_max"] = *std::max_element(oursMs.begin(), oursMs.end());
    state.counters["floor_ms"] = median(floorMs);
    state.counters["file_MB"] = static_cast<double>(baseBytes.size()) / 1e6;
    state.counters["links_in"] = static_cast<double>(added);
    state.counters["conflicts"] = static_cast<double>(conflicts);
}
BENCHMARK(BM_MergeMillionLinks)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(diskDir(), ec);
    return 0;
}
