// Chromium's bookmark file (JSON): any bytes are read or refused with an error naming
// the file; what is read merges, and merging it again adds nothing.
#include "catalogue/document.h"
#include "exchange/browsertree.h"
#include "exchange/chromiumbookmarks.h"
#include "fuzzutil.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asView(data, size);
    BrowserTreeBuilder builder(CodePage::active());
    try {
        parseChromiumBookmarks(text, "Bookmarks", builder);
    } catch (const Error& e) {
        FUZZ_CHECK(std::string_view(e.what()).substr(0, 11) == "Bookmarks: ");
        return 0;
    }
    std::vector<ImportedSection> sections = builder.take();
    for (const ImportedSection& s : sections)
        for (const std::string& line : s.lines) FUZZ_CHECK(line.find('\n') == std::string::npos);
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
