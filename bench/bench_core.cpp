// Catalogue load/save, page write and merge against plain loops over the same bytes,
// plus the peak heap of a load. Each ratio is printed as a counter of the benchmark
// that measures our code; the plain loop runs in the same benchmark.
//
// Files go to $MIREL_BENCH_DIR, else a folder in the build folder: the disk where the
// program folder lives.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "benchutil.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "heap/heapcount.h"
#include "page/page.h"
#include "platform/files/textfile.h"

namespace {

using mirel::bench::plainRead;
using mirel::bench::plainWrite;
using mirel::bench::seconds;
// The files of the benchmarks below go under this folder, and main removes the whole tree once
// they have run.
std::string benchDir() { return mirel::bench::benchDir("core"); }

using mirel::CatalogueDocument;

// Realistic addresses and titles; every tenth title is Cyrillic (windows-1251).
std::string linkLine(std::mt19937& rng, int i) {
    static const char* hosts[] = {"www.example.org", "news.example.com", "docs.example.net",
                                  "shop.example.ru", "blog.example.io"};
    static const char* words[] = {"news",  "search", "weather", "maps",  "docs",
                                  "music", "video",  "travel",  "books", "science"};
    // The index i is part of the address, so lines built with different i never share one,
    // whatever the random draws give.
    std::string addr = std::string("https://") + hosts[rng() % 5] + "/" + words[rng() % 10] + "/" +
                       std::to_string(i) + "/index.html?ref=" + std::to_string(rng() % 1000);
    // These titles are written as raw single bytes, not UTF-8, and take no draw from rng. With i =
    // 30 the line gets such a title and also a description, since 30 divides by both 10 and 3.
    std::string title =
        i % 10 == 0 ? "\xcd\xee\xe2\xee\xf1\xf2\xe8 \xe4\xed\xff " + std::to_string(i)
                    : std::string("The ") + words[rng() % 10] + " page " + std::to_string(i);
    std::string line = addr + "|" + title;
    if (i % 3 == 0) line += std::string("|A short description of ") + words[rng() % 10];
    return line;
}

// Builds the lines of a catalogue file. The division drops a remainder, so links should be a
// multiple of sections, and sections must not be 0. 100000 links in 1000 sections give 100 each,
// or 102000 lines with the headers and the blank line closing each section.
std::vector<std::string> catalogueLines(int sections, int links) {
    // The fixed seed gives the same random sequence on each run, so figures of different runs
    // describe the same data.
    std::mt19937 rng(42);
    std::vector<std::string> lines;
    int per = links / sections, n = 0;
    for (int s = 0; s < sections; ++s) {
        lines.push_back("[Section " + std::to_string(s) + (s % 7 == 0 ? "|news]" : "]"));
        for (int k = 0; k < per; ++k) lines.push_back(linkLine(rng, n++));
        lines.emplace_back();
    }
    return lines;
}

// The file is written on the first call only, outside the timed parts of the benchmarks. Later
// calls return the same folder, so each benchmark finds there what the earlier ones left.
const std::string& catalogueFolder() {
    static std::string folder = [] {
        std::string f = benchDir() + "cat/";
        std::filesystem::create_directories(f);
        mirel::writeLines(f + "main.tex", catalogueLines(1000, 100000));
        return f;
    }();
    return folder;
}

void BM_LoadRazdels(benchmark::State& state) {
    const std::string& folder = catalogueFolder();
    double ours = 0, plain = 0;
    for (auto _ : state) {
        CatalogueDocument doc(folder);
        ours += seconds([&] { doc.LoadRazdels(); });
        // DoNotOptimize keeps the compiler from dropping a read whose result nothing else uses.
        plain +=
            seconds([&] { benchmark::DoNotOptimize(plainRead(folder + "main.tex").data.get()); });
    }
    // Both sums cover the same iterations, so their ratio needs no division by the iteration
    // count.
    state.counters["ratio_to_plain_read"] = ours / plain;
}
BENCHMARK(BM_LoadRazdels)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveMain(benchmark::State& state) {
    const std::string& folder = catalogueFolder();
    CatalogueDocument doc(folder);
    doc.LoadRazdels();
    // Formatted once before the loop, so the plain side pays for the write alone.
    const std::string bytes = mirel::joinLines(mirel::formatCatalogue(doc.catalogue()));
    double ours = 0, plain = 0;
    int round = 0;
    // Needs at least one section, and the last one must hold a link for back() below; the
    // generated catalogue has both.
    const std::size_t last = doc.sections().size() - 1;
    // A copy of the text as loaded. Each round starts from it, so the line never grows by more
    // than one character.
    const std::string line(doc.sections().at(last).links.back());
    for (auto _ : state) {
        // A save that changes nothing writes nothing: each round changes the last line,
        // so each save compares the whole file before it writes it and keeps the backup.
        mirel::LinkLines links = doc.sections().at(last).links;
        // Round 1 writes the line with an "x", round 2 without it, round 3 with it again, so each
        // save differs from the one before.
        links.set(links.size() - 1, line + (++round % 2 ? "x" : ""));
        doc.catalogue().setLinks(last, std::move(links));
        ours += seconds([&] { doc.SaveMain(); });
        plain += seconds([&] { plainWrite(folder + "plain.tex", bytes); });
    }
    state.counters["ratio_to_plain_write"] = ours / plain;
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
    state.counters["plain_ms"] = plain / state.iterations() * 1e3;
}
BENCHMARK(BM_SaveMain)->Unit(benchmark::kMillisecond)->Iterations(5);

// Times writePage, which starts from the sections, against a write of finished page bytes, so the
// ratio covers building the page as well as writing it.
void BM_WritePage(benchmark::State& state) {
    const std::string& folder = catalogueFolder();
    CatalogueDocument doc(folder);
    doc.LoadRazdels();
    std::vector<std::string> head{mirel::defaultHeadLine()}, css{"td {color:red}"};
    mirel::PageInput in;
    // PageInput is given addresses of doc's data and of the local vectors, so these must stay
    // alive and in place until the last writePage.
    in.sections = &doc.sections();
    in.names = &doc.sectionNames();
    in.styles = &doc.styleNames();
    in.headLines = &head;
    in.css = &css;
    in.title = "Links of %DATE%";
    in.target = "_blank";
    in.col = 3;
    std::string bytes;
    mirel::buildPageBytes(in, bytes);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        ours += seconds([&] { mirel::writePage(in, folder + "links.htm"); });
        // A file of its own in the same folder: the same disk, without touching links.htm.
        plain += seconds([&] { plainWrite(folder + "plain.htm", bytes); });
    }
    state.counters["ratio_to_plain_write"] = ours / plain;
    state.counters["page_MB"] = bytes.size() / 1e6;
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
    state.counters["plain_ms"] = plain / state.iterations() * 1e3;
}
BENCHMARK(BM_WritePage)->Unit(benchmark::kMillisecond)->Iterations(5);

// 100,000 lines into a section of 100,000: half of them are existing lines in
// another letter case.
void BM_Merge(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::vector<std::string> existing, incoming;
    for (int i = 0; i < n; ++i) existing.push_back(linkLine(rng, i));
    for (int i = 0; i < n; ++i) {
        // Even i repeats an existing line in capitals, odd i makes a new one. The new index n + i
        // lies beyond the existing 0 to n - 1: with n = 25000, i = 1 gives 25001, so its address
        // cannot match by chance.
        if (i % 2 == 0) {
            std::string s = existing[static_cast<std::size_t>(i)];
            // Only ASCII letters change, 'a' (97) becoming 'A' (65); the bytes of Cyrillic titles
            // stay as they are.
            for (char& c : s)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            incoming.push_back(std::move(s));
        } else {
            incoming.push_back(linkLine(rng, n + i));
        }
    }
    double ours = 0, plain = 0;
    for (auto _ : state) {
        // A new catalogue for each round, filled outside the timed part. Reusing one would leave
        // the next merge nothing to add.
        mirel::Catalogue cat;
        cat.append({"Target", existing});
        ours += seconds([&] { cat.merge("target", incoming); });
        // Declared outside the timed lambda, so freeing its nodes is not counted as plain work.
        std::unordered_set<std::string> set;
        plain += seconds([&] {
            for (const auto& s : incoming) set.insert(s);
        });
        benchmark::DoNotOptimize(set.size());
    }
    state.counters["ratio_to_hash_insert"] = ours / plain;
    // Seconds per round, spread over the incoming lines: 0.025 s for 100000 lines is 250 ns. A
    // figure that stays level across the three sizes means linear cost.
    state.counters["ns_per_line"] = ours / state.iterations() / n * 1e9;
}
BENCHMARK(BM_Merge)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PeakMemoryOfLoad(benchmark::State& state) {
    const std::string& folder = catalogueFolder();
    // catalogueFolder() has to come first, as it creates the file measured here.
    const double fileSize = static_cast<double>(std::filesystem::file_size(folder + "main.tex"));
    double worst = 0;
    for (auto _ : state) {
        malloc_trim(0);
        // The heap in use before the load is subtracted from the peak below, so only what the load
        // adds is counted.
        const long long base = mirel::bench::heapResetPeak();
        {
            CatalogueDocument doc(folder);
            doc.LoadRazdels();
            benchmark::DoNotOptimize(doc.sections().size());
        }
        // The peak is a high-water mark, so it can be read after doc is gone. The largest of the
        // rounds is reported, not their mean.
        worst = std::max(worst, static_cast<double>(mirel::bench::heapPeak() - base));
    }
    state.counters["peak_heap_MB"] = worst / 1e6;
    state.counters["file_MB"] = fileSize / 1e6;
    state.counters["peak_to_file"] = worst / fileSize;
}
BENCHMARK(BM_PeakMemoryOfLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// [Meta] head lines: reading N items against one plain read of the settings file.
// One read of the file makes it about linear in N (a lookup per item made it
// quadratic: 38 s for 16,000 items); compare ours_ms across the two sizes.
void BM_ReadHeadLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The count is in the name, so each size has its own file.
    const std::string path = benchDir() + "meta-" + std::to_string(n) + ".ini";
    std::string ini = "[Main]\r\nTitle=t\r\n[Meta]\r\nCount=" + std::to_string(n) + "\r\n";
    for (int i = 0; i < n; ++i)
        ini += "Item" + std::to_string(i) + "=<meta name=\"k\" content=\"v\">\r\n";
    plainWrite(path, ini);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        // The Settings object is made inside the timed part, so its construction counts too.
        ours += seconds([&] { benchmark::DoNotOptimize(mirel::Settings(path).readHeadLines()); });
        plain += seconds([&] { benchmark::DoNotOptimize(plainRead(path).data.get()); });
    }
    state.counters["ratio_to_plain_read"] = ours / plain;
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
}
// The second size is 16 times the first: linear reading makes ours_ms about 16 times larger,
// quadratic about 256 times.
BENCHMARK(BM_ReadHeadLines)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after all benchmarks, since they share the folder and its catalogue.
    std::filesystem::remove_all(benchDir());
    return 0;
}
