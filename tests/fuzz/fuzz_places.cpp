// Firefox's places.sqlite: any bytes as the database are read or refused with an error
// naming the file, within the import's limits (small ones here, so that the fuzzer
// reaches them), holding no address that would run code in the page.
#include "catalogue/linkline.h"
#include "exchange/browsertree.h"
#include "exchange/firefoxplaces.h"
#include "fuzzutil.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidetext.h"
#include "platform/error.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::scratchFolder() + "places.sqlite";
    fuzz::putFile(file, fuzz::asView(data, size));
    const BookmarkLimits limits{64, 4096};
    BrowserTreeBuilder builder(CodePage::active(), Door::FirefoxProfile, file, nullptr, limits);
    try {
        readFirefoxPlaces(file, builder, limits);
    } catch (const Error& e) {
        FUZZ_CHECK(std::string_view(e.what()).find(file) != std::string_view::npos);
        return 0;
    }
    std::size_t made = 0;
    for (const ImportedSection& s : builder.take()) {
        FUZZ_CHECK(s.entry.size() <= limits.entry);
        made += s.entry.size();
        for (const std::string& line : s.lines) {
            FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
            FUZZ_CHECK(!runsCode(splitLink(line).address));
            made += line.size();
        }
    }
    FUZZ_CHECK(made <= limits.total);
    return 0;
}
