// Chromium's bookmark file (JSON): any bytes are read or refused with an error naming
// the file; what is read stays within the import's limits (small ones here, so that
// the fuzzer reaches them), holds no address that would run code in the page, merges,
// and merging it again adds nothing.
#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "exchange/browsertree.h"
#include "exchange/chromiumbookmarks.h"
#include "fuzzutil.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidetext.h"
#include "platform/error.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asView(data, size);
    const BookmarkLimits limits{64, 4096};
    BrowserTreeBuilder builder(CodePage::active(), Door::ChromiumProfile, "Bookmarks", nullptr,
                               limits);
    try {
        parseChromiumBookmarks(text, "Bookmarks", builder, limits);
    } catch (const Error& e) {
        FUZZ_CHECK(std::string_view(e.what()).substr(0, 11) == "Bookmarks: ");
        return 0;
    }
    std::vector<ImportedSection> sections = builder.take();
    std::size_t made = 0;
    for (const ImportedSection& s : sections) {
        FUZZ_CHECK(s.entry.size() <= limits.entry);
        made += s.entry.size();
        for (const std::string& line : s.lines) {
            FUZZ_CHECK(line.find('\n') == std::string::npos);
            FUZZ_CHECK(!runsCode(splitLink(line).address));
            made += line.size();
        }
    }
    FUZZ_CHECK(made <= limits.total);
    CatalogueDocument doc(fuzz::scratchFolder());
    auto again = sections;
    mergeImported(std::move(sections), doc);
    const std::size_t count = doc.sections().size();
    std::size_t lines = 0;
    for (const auto& s : doc.sections()) lines += s.links.size();
    mergeImported(std::move(again), doc);
    FUZZ_CHECK(doc.sections().size() == count);
    std::size_t after = 0;
    for (const auto& s : doc.sections()) after += s.links.size();
    FUZZ_CHECK(after == lines);
    FUZZ_CHECK(doc.sectionNames().size() == doc.sections().size());
    return 0;
}
