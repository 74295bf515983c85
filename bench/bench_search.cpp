// The window's link search over 3,000,000 links, as a key press uses it once the index
// is built: the typed text folded, the links found (their count and row references),
// the sections to mark and the rows of the result list's first screen. Against a
// plain scan of the same bytes: the catalogue file's text searched for the text as it
// is, case and all, counting the lines that hold it (grep -c's work, with memmem). The
// limit is the 50 ms a key press may take. The index is built once per change of the
// catalogue, off the window's thread; its time is reported too.
#include <benchmark/benchmark.h>

#include <string.h>  // memmem

#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "catalogue/linkline.h"
#include "catalogue/linksearch.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"

namespace {

using mirel::bench::seconds;

constexpr int kLinks = 3000000;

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

// 3,000,000 links in 100 sections, built once.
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

// The catalogue file's text: headers and link lines, each ended by CR LF.
const std::string& fileBytes() {
    static const std::string bytes = [] {
        std::string out;
        for (const mirel::Section& s : catalogue()) {
            out += "[" + s.entry + "]\r\n";
            for (std::string_view l : s.links) (out += l) += "\r\n";
        }
        return out;
    }();
    return bytes;
}

// The plain scan: the lines of the file's text that hold the needle's bytes.
std::size_t plainScan(const std::string& needle) {
    const std::string& t = fileBytes();
    std::size_t lines = 0;
    for (std::size_t from = 0; from < t.size();) {
        const void* hit = memmem(t.data() + from, t.size() - from, needle.data(), needle.size());
        if (!hit) break;
        ++lines;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
        const std::size_t end = t.find('\n', at);
        from = end == std::string::npos ? t.size() : end + 1;
    }
    return lines;
}

// What the window needs of one key press: the links found, the sections to mark, and
// the fields of the rows the result list shows first.
struct KeyPress {
    mirel::LinkMatches matches;
    std::vector<bool> marks;
    std::size_t shownBytes = 0;
};

void keyPress(const mirel::LinkSearchIndex& idx, const std::string& typed, KeyPress& out) {
    constexpr std::size_t kFirstScreen = 40;
    idx.search(mirel::LinkNeedle(typed, idx.folder()), out.matches);
    out.marks.assign(out.matches.sections(), false);
    for (std::size_t s = 0; s < out.matches.sections(); ++s) out.marks[s] = out.matches.holds(s);
    out.shownBytes = 0;
    for (std::size_t i = 0; i < std::min(kFirstScreen, out.matches.size()); ++i) {
        const mirel::LinkHit h = out.matches[i];
        const mirel::Section& s = catalogue()[h.section];
        const mirel::LinkFields f = mirel::splitLink(s.links[h.line]);
        out.shownBytes +=
            s.name().size() + f.address.size() + f.title.size() + f.description.size();
    }
}

// The thread's own processor time: on a machine shared with other work the wall
// clock also counts the time the thread waited for a processor.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_SearchThreeMillion(benchmark::State& state, const char* utf8) {
    const std::string typed = mirel::storedFromUtf8(utf8, mirel::TextUnit::Field);
    mirel::LinkSearchIndex& idx = index();
    // The plain scan looks for the text as it is in the file, which holds it in another
    // case for some cases: it looks for the folded text, which the file holds too.
    const std::string plainNeedle(mirel::LinkNeedle(typed, idx.folder()).folded());
    double ours = 0, plain = 0, oursCpu = 0, plainCpu = 0;
    std::size_t found = 0, plainFound = 0, marked = 0;
    for (auto _ : state) {
        KeyPress press;
        double c = cpuSeconds();
        ours += seconds([&] { keyPress(idx, typed, press); });
        oursCpu += cpuSeconds() - c;
        found = press.matches.size();
        marked = static_cast<std::size_t>(std::count(press.marks.begin(), press.marks.end(), true));
        benchmark::DoNotOptimize(press.shownBytes);
        c = cpuSeconds();
        plain += seconds([&] { plainFound = plainScan(plainNeedle); });
        plainCpu += cpuSeconds() - c;
        benchmark::DoNotOptimize(plainFound);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["plain_ms"] = plain / n * 1e3;
    state.counters["ours_cpu_ms"] = oursCpu / n * 1e3;
    state.counters["plain_cpu_ms"] = plainCpu / n * 1e3;
    state.counters["ratio_to_plain"] = ours / plain;
    state.counters["time_limit_ms"] = 50;
    state.counters["found"] = static_cast<double>(found);
    state.counters["plain_found"] = static_cast<double>(plainFound);
    state.counters["sections_marked"] = static_cast<double>(marked);
}
BENCHMARK_CAPTURE(BM_SearchThreeMillion, rare, "page 2765432")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchThreeMillion, cyrillic_other_case, "ПОГОДА 2999995")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchThreeMillion, common_word, "weather")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchThreeMillion, one_letter, "w")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchThreeMillion, nowhere, "absent text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Building the index: once per change of the catalogue, before the first key is
// answered (the window starts it when the field gets the focus).
void BM_SearchIndexThreeMillion(benchmark::State& state) {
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
BENCHMARK(BM_SearchIndexThreeMillion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
