// Browser bookmark files: any bytes parse or are refused with an error; what a file
// brings in goes out and comes back in without a change.
#include "catalogue/document.h"
#include "exchange/bookmarks.h"
#include "fuzzutil.h"
#include "platform/error.h"

using namespace mirel;

namespace {

std::vector<std::string> snapshot(const CatalogueDocument& doc) {
    std::vector<std::string> out;
    for (const auto& s : doc.sections()) {
        out.push_back("[" + s.entry + "]");
        out.insert(out.end(), s.links.begin(), s.links.end());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::scratchFolder() + "in.html";
    fuzz::putFile(file, fuzz::asView(data, size));
    CatalogueDocument doc(fuzz::scratchFolder());
    try {
        importBookmarks(file, doc);
    } catch (const Error&) {
        FUZZ_CHECK(doc.sections().empty());  // a refused file merges nothing
        return 0;
    }
    FUZZ_CHECK(doc.sectionNames().size() == doc.sections().size());
    const auto once = snapshot(doc);
    fuzz::putFile(file, formatBookmarks(doc.catalogue()));
    importBookmarks(file, doc);
    FUZZ_CHECK(snapshot(doc) == once);
    return 0;
}
