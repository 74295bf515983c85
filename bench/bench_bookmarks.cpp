// Import of a browser bookmark file into an empty catalogue, and again into the same
// catalogue (adds nothing), against a plain read of the file plus a hash-set insert of
// its addresses in the same run; and the import's peak heap against the file size.
//
// Files go to $MIREL_BENCH_DIR, else a folder in the build folder: the disk where the
// program folder lives.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>

#include "benchutil.h"
#include "catalogue/document.h"
#include "exchange/bookmarks.h"
#include "heap/heapcount.h"

namespace {

using mirel::bench::plainRead;
using mirel::bench::seconds;
std::string benchDir() { return mirel::bench::benchDir("bookmarks"); }

// A bookmark file as a browser writes it: `links` bookmarks in links/100 folders, two
// levels deep, with dates, icon addresses, some Cyrillic titles, entities and
// descriptions. About 230 bytes a bookmark.
std::string bookmarkFile(int links) {
    std::string path = benchDir() + "bookmarks" + std::to_string(links) + ".html";
    if (std::filesystem::exists(path)) return path;
    static const char* hosts[] = {"www.example.org", "news.example.com", "docs.example.net",
                                  "shop.example.ru", "blog.example.io"};
    static const char* words[] = {"news",  "search", "weather", "maps",  "docs",
                                  "music", "video",  "travel",  "books", "science"};
    std::mt19937 rng(7);
    std::string out =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n<DL><p>\n";
    const int folders = links / 100;
    int n = 0;
    for (int f = 0; f < folders; ++f) {
        const bool nested = f % 10 != 0;
        if (!nested) {
            if (f) out += "    </DL><p>\n";
            out += "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000000\">Group " +
                   std::to_string(f / 10) + "</H3>\n    <DL><p>\n";
        }
        out += "        <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000000\">Topic " +
               std::to_string(f) + " &amp; more</H3>\n        <DL><p>\n";
        for (int k = 0; k < 100; ++k, ++n) {
            const char* host = hosts[rng() % 5];
            const char* word = words[rng() % 10];
            out += "            <DT><A HREF=\"https://";
            out += host;
            out += "/" + std::string(word) + "/" + std::to_string(n) +
                   "/index.html?ref=" + std::to_string(rng() % 1000) +
                   "&amp;lang=en\" ADD_DATE=\"" + std::to_string(1600000000 + n) +
                   "\" LAST_MODIFIED=\"" + std::to_string(1600000000 + n) +
                   "\" ICON_URI=\"https://" + host + "/favicon.ico\">";
            out += n % 10 == 0 ? "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8 " +
                                     std::to_string(n)
                               : "The " + std::string(word) + " page " + std::to_string(n);
            out += "</A>\n";
            if (n % 7 == 0)
                out += "            <DD>A short description of " + std::string(word) + "\n";
        }
        out += "        </DL><p>\n";
    }
    out += "    </DL><p>\n</DL>\n";
    mirel::bench::plainWrite(path, out);
    return path;
}

// The plain work: read the file, put every address into a hash set.
std::size_t readAndHash(const std::string& path) {
    const mirel::bench::PlainBytes bytes = plainRead(path);
    std::unordered_set<std::string_view> set;
    const std::string_view s = bytes.view();
    for (std::size_t at = s.find("HREF=\""); at != std::string_view::npos;
         at = s.find("HREF=\"", at)) {
        at += 6;
        const std::size_t end = s.find('"', at);
        set.insert(s.substr(at, end - at));
        at = end;
    }
    return set.size();
}

void BM_BookmarksImport(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    const std::string path = bookmarkFile(links);
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    double first = 0, second = 0, plain = 0;
    long long peak = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        mirel::CatalogueDocument doc(benchDir());
        const long long before = mirel::bench::heapResetPeak();
        first += seconds([&] { mirel::importBookmarks(path, doc); });
        second += seconds([&] { mirel::importBookmarks(path, doc); });
        peak = std::max(peak, mirel::bench::heapPeak() - before);
        lines = 0;
        for (const auto& s : doc.sections()) lines += s.links.size();
        plain += seconds([&] { benchmark::DoNotOptimize(readAndHash(path)); });
    }
    if (lines != static_cast<std::size_t>(links))
        state.SkipWithError("the second import added lines");
    const double it = static_cast<double>(state.iterations());
    state.SetComplexityN(static_cast<benchmark::IterationCount>(fileBytes));
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["first_ms"] = first / it * 1e3;
    state.counters["again_ms"] = second / it * 1e3;
    state.counters["plain_ms"] = plain / it * 1e3;
    state.counters["ratio_first"] = first / plain;
    state.counters["ratio_again"] = second / plain;
    state.counters["peak_over_file"] = static_cast<double>(peak) / fileBytes;
}
BENCHMARK(BM_BookmarksImport)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDir());
    return 0;
}
