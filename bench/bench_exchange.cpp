// The Favorites import and export and the text import against plain work on the same
// data, in the same run: each ratio is a counter of the benchmark that measures our code.
//
// Files go to $MIREL_BENCH_DIR, else a folder in the build folder: the disk where the
// program folder lives, as the Favorites export's syncing is what it measures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "benchutil.h"
#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "exchange/favorites.h"
#include "exchange/textexchange.h"
#include "platform/files/textfile.h"

namespace {

using mirel::bench::plainRead;
using mirel::bench::seconds;
std::string benchDir() { return mirel::bench::benchDir("exchange"); }

using mirel::CatalogueDocument;

std::string address(std::mt19937& rng, int i) {
    static const char* hosts[] = {"www.example.org", "news.example.com", "docs.example.net",
                                  "shop.example.ru", "blog.example.io"};
    return std::string("https://") + hosts[rng() % 5] + "/page/" + std::to_string(i) +
           "/index.html?ref=" + std::to_string(rng() % 1000);
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// A Favorites tree of `files` shortcuts spread over 200 folders, two levels deep, with
// folder names repeating in different places (as "Work" under several parents does).
std::string favoritesTree(int files) {
    std::string root = benchDir() + "fav" + std::to_string(files) + "/Favorites";
    if (std::filesystem::exists(root)) return root;
    std::mt19937 rng(11);
    const int folders = 200;
    for (int f = 0; f < folders; ++f) {
        std::string folder =
            root + "/Group " + std::to_string(f / 10) + "/Topic " + std::to_string(f % 150);
        std::filesystem::create_directories(folder);
        for (int k = f; k < files; k += folders)
            mirel::writeLines(folder + "/Site " + std::to_string(k) + ".example.url",
                              {"[InternetShortcut]", "URL=" + address(rng, k), "IconIndex=0"});
    }
    return root;
}

// Two imports of the same tree into an empty catalogue; the second adds nothing.
void BM_FavoritesImportTwice(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string root = favoritesTree(files);
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) paths.push_back(e.path().string());

    double ours = 0, plain = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        CatalogueDocument doc(benchDir());
        ours += seconds([&] {
            mirel::ImportFolder(root, doc);
            mirel::ImportFolder(root, doc);
        });
        lines = 0;
        for (const auto& s : doc.sections()) lines += s.links.size();
        // The same files read twice with no parsing and no merge.
        plain += seconds([&] {
            for (int round = 0; round < 2; ++round)
                for (const auto& p : paths) benchmark::DoNotOptimize(plainRead(p).data.get());
        });
    }
    if (lines != static_cast<std::size_t>(files))
        state.SkipWithError("the second import added lines");
    state.SetComplexityN(files);
    state.counters["us_per_file"] = ours / state.iterations() / files * 1e6;
    state.counters["ratio_to_plain_read"] = ours / plain;
}
BENCHMARK(BM_FavoritesImportTwice)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

std::string diskDir() { return benchDir() + "favexport/"; }

// An export of `links` links in 200 sections over the files an earlier export left,
// against writing the same files plainly (no temporary, no rename) and one sync.
void BM_FavoritesExport(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    const std::string root = diskDir() + "Favorites";
    std::filesystem::create_directories(root);
    std::mt19937 rng(3);
    CatalogueDocument doc(diskDir());
    std::vector<std::pair<std::string, std::string>> plainFiles;  // path, bytes
    constexpr int sections = 200;
    for (int s = 0; s < sections; ++s) {
        std::vector<std::string> lines;
        for (int k = s; k < links; k += sections) {
            const std::string url = address(rng, k);
            lines.push_back(url + "|Site " + std::to_string(k) + "|described");
            plainFiles.emplace_back(
                root + "/Folder " + std::to_string(s) + "/Site " + std::to_string(k) + ".url",
                "[InternetShortcut]\r\nUrl=" + url + "\r\n");
        }
        doc.catalogue().append({"Folder " + std::to_string(s), lines});
    }
    mirel::ExportFavorites(root, doc);  // the files are there before either side runs

    double ours = 0, plain = 0;
    std::size_t written = 0;
    for (auto _ : state) {
        ours += seconds([&] { written = mirel::ExportFavorites(root, doc).written; });
        plain += seconds([&] {
            for (const auto& [path, bytes] : plainFiles)
                mirel::bench::plainWrite(path, bytes, false);
            const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
            ::syncfs(fd);
            ::close(fd);
        });
    }
    if (written != static_cast<std::size_t>(links))
        state.SkipWithError("not every link was written");
    state.counters["us_per_link"] = ours / state.iterations() / links * 1e6;
    state.counters["ratio_to_plain_write_and_sync"] = ours / plain;
    state.counters["limit"] = 3;
}
BENCHMARK(BM_FavoritesExport)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

// An exchange file of 100,000 lines into a catalogue of 100,000 lines. Arg 0: 1,000
// sections each side, half of the file's sections already there (their entry text in
// capitals, half their lines existing in capitals); arg 1: one section each side.
void BM_TextImport(benchmark::State& state) {
    const bool single = state.range(0) == 1;
    const int sections = single ? 1 : 1000, per = 100000 / sections;
    const std::string folder = benchDir() + (single ? "text1/" : "text1000/");
    std::filesystem::create_directories(folder);
    std::mt19937 rng(5);
    std::vector<std::string> cat, file;
    int n = 0;
    for (int s = 0; s < sections; ++s) {
        cat.push_back("[Section " + std::to_string(s) + "]");
        const bool known = single || s % 2 == 0;
        file.push_back(
            "[" + (known ? upper("Section " + std::to_string(s)) : "New " + std::to_string(s)) +
            "]");
        for (int k = 0; k < per; ++k, ++n) {
            std::string line = address(rng, n) + "|Title " + std::to_string(n);
            cat.push_back(line);
            file.push_back(known && k % 2 == 0 ? upper(line) : address(rng, n + 1000000) + "|New");
        }
        file.emplace_back();
    }
    mirel::writeLines(folder + "main.tex", cat);
    const std::string exchange = folder + "export.tex";
    mirel::writeLines(exchange, file);

    double ours = 0, plain = 0;
    for (auto _ : state) {
        CatalogueDocument doc(folder);
        doc.LoadRazdels();
        ours += seconds([&] { mirel::importExchangeLines(mirel::readLines(exchange), doc); });
        std::unordered_set<std::string> set;
        plain += seconds([&] {
            const mirel::bench::PlainBytes file = plainRead(exchange);
            const std::string_view bytes = file.view();
            std::size_t b = 0;
            while (b < bytes.size()) {
                std::size_t e = bytes.find('\n', b);
                if (e == std::string::npos) e = bytes.size();
                set.emplace(bytes.substr(b, e - b));
                b = e + 1;
            }
        });
        benchmark::DoNotOptimize(set.size());
    }
    state.counters["ratio_to_read_and_hash"] = ours / plain;
}
BENCHMARK(BM_TextImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDir());
    std::filesystem::remove_all(diskDir());
    return 0;
}
