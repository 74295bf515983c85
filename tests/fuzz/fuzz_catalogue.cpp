// The catalogue file: any bytes load; loading what a save wrote gives the same
// catalogue back.
#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "fuzzutil.h"
#include "platform/error.h"

using namespace mirel;

namespace {

bool same(const Catalogue& a, const Catalogue& b) {
    if (a.preamble != b.preamble || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a.at(i).entry != b.at(i).entry || a.at(i).links != b.at(i).links) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::scratchFolder();
    fuzz::putFile(folder + "main.tex", fuzz::asView(data, size));
    CatalogueDocument first(folder);
    first.LoadRazdels();
    FUZZ_CHECK(first.sectionNames().size() == first.sections().size());
    first.SaveMain();
    CatalogueDocument second(folder);
    second.LoadRazdels();
    FUZZ_CHECK(!second.cutAtNul());
    FUZZ_CHECK(same(first.catalogue(), second.catalogue()));
    return 0;
}
