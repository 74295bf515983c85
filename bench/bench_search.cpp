// The window's link search over 1,000,000 links: one search (what a key press costs
// once the index is built) against a plain scan of the same bytes (each line searched
// for the text as it is, case and all), beside the 50 ms a key press may take. The
// index is built once per change of the catalogue, off the window's thread; its time
// is reported too.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "catalogue/catalogue.h"
#include "catalogue/linksearch.h"
#include "platform/codepage.h"
#include "platform/storedtext.h"

namespace {

using mirel::bench::seconds;

constexpr int kLinks = 1000000;

std::string linkLine(std::mt19937& rng, int i) {
    static const char* words[] = {"news",  "search", "weather", "maps",  "docs",
                                  "music", "video",  "travel",  "books", "science"};
    static const std::string cyrillic =
        mirel::storedFromUtf8("Новости и погода", mirel::TextUnit::Field);
    std::string line = "https://www.example.org/" + std::string(words[rng() % 10]) + "/" +
                       std::to_string(i) + "/index.html?ref=" + std::to_string(rng() % 1000) +
                       "|The " + words[rng() % 10] + " page " + std::to_string(i);
    if (i % 3 == 0) line += std::string("|A short description of ") + words[rng() % 10];
    if (i % 10 == 5) line += "|" + cyrillic + " " + std::to_string(i);
    return line;
}

// 1,000,000 links in 100 sections, built once.
const std::vector<mirel::Section>& catalogue() {
    static const std::vector<mirel::Section> sections = [] {
        std::mt19937 rng(7);
        std::vector<mirel::Section> out;
        for (int s = 0; s < 100; ++s) {
            std::vector<std::string> links;
            links.reserve(kLinks / 100);
            for (int i = 0; i < kLinks / 100; ++i)
                links.push_back(linkLine(rng, s * (kLinks / 100) + i));
            out.push_back({"Section " + std::to_string(s), std::move(links)});
        }
        return out;
    }();
    return sections;
}

mirel::LinkSearchIndex& index() {
    static mirel::LinkSearchIndex* built = [] {
        auto* i = new mirel::LinkSearchIndex;
        i->update(catalogue());
        return i;
    }();
    return *built;
}

// The plain scan: every line searched for the needle's bytes as they are.
std::size_t plainScan(const std::string& needle) {
    std::size_t hits = 0;
    for (const mirel::Section& s : catalogue())
        for (std::string_view l : s.links) hits += l.find(needle) != std::string_view::npos;
    return hits;
}

// The thread's own processor time: on a machine shared with other work the wall
// clock also counts the time the thread waited for a processor.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_SearchMillion(benchmark::State& state, const char* utf8) {
    const std::string needle = mirel::storedFromUtf8(utf8, mirel::TextUnit::Field);
    mirel::LinkSearchIndex& idx = index();
    const mirel::LinkNeedle folded(needle, idx.folder());
    double ours = 0, plain = 0, oursCpu = 0, plainCpu = 0;
    std::size_t found = 0, plainFound = 0;
    for (auto _ : state) {
        std::vector<mirel::LinkHit> hits;
        double c = cpuSeconds();
        ours += seconds([&] { idx.search(folded, hits); });
        oursCpu += cpuSeconds() - c;
        found = hits.size();
        c = cpuSeconds();
        plain += seconds([&] { plainFound = plainScan(needle); });
        plainCpu += cpuSeconds() - c;
        benchmark::DoNotOptimize(plainFound);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["plain_ms"] = plain / n * 1e3;
    state.counters["ours_cpu_ms"] = oursCpu / n * 1e3;
    state.counters["plain_cpu_ms"] = plainCpu / n * 1e3;
    state.counters["ratio_to_plain"] = oursCpu / plainCpu;
    state.counters["time_limit_ms"] = 50;
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_SearchMillion, rare, "page 765432")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchMillion, cyrillic_other_case, "ПОГОДА 999995")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchMillion, common_word, "weather")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchMillion, one_letter, "w")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchMillion, nowhere, "absent text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Building the index: once per change of the catalogue, before the first key is
// answered (the window starts it when the field gets the focus).
void BM_SearchIndexMillion(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        const double c = cpuSeconds();
        mirel::LinkSearchIndex fresh;
        fresh.update(catalogue());
        benchmark::DoNotOptimize(&fresh);
        cpu += cpuSeconds() - c;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_SearchIndexMillion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
