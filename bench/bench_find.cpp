// `mirel -find TEXT` on a catalogue of 1,000,000 links (windows-1251, every seventh
// with a Russian description), as a process of its own, paired run for run against
// `grep -F -i -c TEXT main.tex` on the same file, for a table of words: common, rare,
// Cyrillic, no match, one letter. Grep cannot fold windows-1251, so the Cyrillic
// word's floor is `LC_ALL=C grep -F -c` of its bytes in the case the file holds it,
// while -find is asked in another case. The worst word is reported beside the limit
// (1.5 times grep). A word that matches most lines makes -find print most of the
// file, which `grep -c` never writes: for those the figure against `grep -F -i` printing
// its lines into a file on the same disk is printed too. Peak memory beside grep's.
//
// The executable is $MIREL_EXE, else "mirel" beside the bench folder (the build
// folder's layout); it is copied into a program folder on the disk where the user's
// files live, as a portable install has it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchutil.h"
#include "platform/codepage/codepage.h"

namespace fs = std::filesystem;

namespace {

using mirel::bench::ProcessRun;
using mirel::bench::runProcess;
using mirel::bench::Spread;

// UTF-16 text as windows-1251 bytes.
std::string toCp1251(const std::u16string& text) {
    static const mirel::CodePage cp("windows-1251");
    return cp.fromUtf16(text);
}

// 1,000,000 links in 100 sections; every seventh has a Russian description, with
// "Новости" capitalised or not.
std::string findCatalogue() {
    std::mt19937 rng(5);
    static const std::u16string ru[] = {u"Новости", u"Погода", u"Карты", u"Музыка", u"Книги"};
    static const std::u16string lower[] = {u"новости", u"погода", u"карты", u"музыка", u"книги"};
    std::string bytes;
    for (int s = 0, i = 0; s < 100; ++s) {
        bytes += "[Section " + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 10000; ++k, ++i) {
            std::string line = mirel::bench::linkLine(rng, i);
            if (i % 7 == 0 && i % 3 != 0)
                line += "|" + toCp1251(ru[rng() % 5] + u" и " + lower[rng() % 5]) + ", " +
                        toCp1251(u"страница ") + std::to_string(i);
            bytes += line;
            bytes += "\r\n";
        }
        bytes += "\r\n";
    }
    return bytes;
}

struct FindFolder : mirel::bench::ProgramFolder {
    explicit FindFolder(const std::string& d) : ProgramFolder(d) {
        writeSettings("[Main]\r\n");
        mirel::bench::plainWrite(catalogue(), findCatalogue(), false);
    }
};

FindFolder& folder() {
    static FindFolder f(mirel::bench::benchDir("find") + "folder/");
    return f;
}

struct Word {
    const char* kind;
    std::string asked;    // UTF-8, as typed to -find
    std::string grepped;  // the bytes grep looks for
    bool foldedByGrep;    // grep -i (ASCII); else grep in the file's own case
};

// The median ratio to grep -c of each word, for the worst at the end.
std::vector<std::pair<std::string, double>>& results() {
    static std::vector<std::pair<std::string, double>> r;
    return r;
}

void BM_Find(benchmark::State& state, const Word& w) {
    FindFolder& f = folder();
    const std::string out = mirel::bench::benchDir("find") + "out.txt";
    const std::string grepOut = mirel::bench::benchDir("find") + "grep.txt";
    const std::vector<std::string> ours = {f.exe(), "-find", w.asked};
    std::vector<std::string> count = {"grep", "-F", "-c", w.grepped, f.catalogue()};
    std::vector<std::string> lines = {"grep", "-F", "-a", w.grepped, f.catalogue()};
    if (w.foldedByGrep) {
        count.insert(count.begin() + 1, "-i");
        lines.insert(lines.begin() + 1, "-i");
    }
    const std::vector<std::string> cLocale = {"LC_ALL=C"};
    const std::vector<std::string> none;
    const std::vector<std::string>& grepEnv = w.foldedByGrep ? none : cLocale;
    Spread toCount, toLines, oursMs, countMs, linesMs, peak, grepPeak;
    runProcess(ours, out);  // warm
    for (auto _ : state) {
        const ProcessRun a = runProcess(ours, out);
        const ProcessRun c = runProcess(count, grepOut, grepEnv);
        const ProcessRun l = runProcess(lines, grepOut, grepEnv);
        if ((a.status != 0 && a.status != 2) || c.status < 0 || c.status > 1) {
            state.SkipWithError("mirel -find or grep failed");
            return;
        }
        toCount.add(a.seconds / c.seconds);
        toLines.add(a.seconds / l.seconds);
        oursMs.add(a.seconds);
        countMs.add(c.seconds);
        linesMs.add(l.seconds);
        peak.add(a.peak);
        grepPeak.add(c.peak);
    }
    state.SetLabel(w.kind);
    results().emplace_back(w.kind, toCount.median());
    toCount.report(state, "ratio_to_grep_c");
    state.counters["ratio_limit"] = 1.5;
    toLines.report(state, "ratio_to_grep_printing");
    oursMs.report(state, "ours_ms", 1e3);
    countMs.report(state, "grep_c_ms", 1e3);
    linesMs.report(state, "grep_printing_ms", 1e3);
    const mirel::bench::PlainBytes printed = mirel::bench::plainRead(out);
    state.counters["found"] =
        static_cast<double>(std::count(printed.view().begin(), printed.view().end(), '\n'));
    state.counters["peak_MB"] = peak.median() / 1e6;
    state.counters["grep_peak_MB"] = grepPeak.median() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string novosti = toCp1251(u"Новости");
    static const Word words[] = {
        {"common", "news", "news", true},
        {"rare", "page 765432", "page 765432", true},
        {"Cyrillic, in another case", "НОВОСТИ", novosti, false},
        {"no match", "zzzqqq", "zzzqqq", true},
        {"one letter", "e", "e", true},
        {"in every line", "page", "page", true},
    };
    for (const Word& w : words)
        benchmark::RegisterBenchmark(("BM_Find/" + std::string(w.kind)).c_str(), BM_Find, w)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(7)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::pair<std::string, double>* worst = nullptr;
    for (const auto& r : results())
        if (!worst || r.second > worst->second) worst = &r;
    if (worst)
        std::printf("worst word: %s, %.2fx grep -F -i -c (limit 1.5x)\n", worst->first.c_str(),
                    worst->second);
    std::error_code ec;
    fs::remove_all(mirel::bench::benchDir("find"), ec);
    return 0;
}
