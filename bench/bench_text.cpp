// The text primitives every import and load runs per line: the case-folded key of a
// line under a single-byte code page, and reading a large file's lines. Each against
// the plain loop over the same bytes, run in the same benchmark.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "benchutil.h"
#include "platform/codepage/codepage.h"
#include "platform/files/textfile.h"

namespace {

using mirel::bench::seconds;

// A merge of 100,000 link lines folds every one of them; "Новости" in windows-1251.
void BM_FoldKey(benchmark::State& state) {
    const mirel::CodePage cp;
    const std::string news = "\xcd\xee\xe2\xee\xf1\xf2\xe8";
    const std::string line = "http://example.com/" + news + "|" + news + " title|description text";
    double ours = 0, plain = 0;
    for (auto _ : state) {
        std::size_t total = 0;
        ours += seconds([&] {
            for (int i = 0; i < 100000; ++i) total += cp.foldKey(line).size();
        });
        // The floor: an ASCII fold of the same bytes into a new string.
        plain += seconds([&] {
            for (int i = 0; i < 100000; ++i) {
                std::string key(line);
                for (char& c : key)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                total += key.size();
            }
        });
        benchmark::DoNotOptimize(total);
    }
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
    state.counters["ratio_to_ascii_fold"] = ours / plain;
}
BENCHMARK(BM_FoldKey)->Unit(benchmark::kMillisecond)->Iterations(5);

// 100,000 lines of about 110 bytes, CR LF, against the plain split: read(2) of the
// file into a buffer not cleared first, then a string per line found with memchr.
void BM_ReadLines(benchmark::State& state) {
    const std::string path = mirel::bench::benchDir("text") + "big.tex";
    {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += "http://example.com/some/long/path/" + std::to_string(i) +
                    "|A title for the link|and a description of the link here, long enough\r\n";
        mirel::bench::plainWrite(path, text);
    }
    double ours = 0, plain = 0;
    for (auto _ : state) {
        ours += seconds([&] { benchmark::DoNotOptimize(mirel::readLines(path)); });
        plain += seconds([&] {
            const mirel::bench::PlainBytes bytes = mirel::bench::plainRead(path);
            const std::string_view text = bytes.view();
            std::vector<std::string> lines;
            for (std::size_t at = 0; at < text.size();) {
                const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
                const std::size_t end =
                    lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data())
                       : text.size();
                const std::size_t cut = end > at && text[end - 1] == '\r' ? end - 1 : end;
                lines.emplace_back(text.substr(at, cut - at));
                at = end + 1;
            }
            benchmark::DoNotOptimize(lines);
        });
    }
    state.counters["ours_ms"] = ours / state.iterations() * 1e3;
    state.counters["ratio_to_plain_split"] = ours / plain;
    std::filesystem::remove_all(mirel::bench::benchDir("text"));
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
