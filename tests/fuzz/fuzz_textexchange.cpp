// Text exchange import: any lines merge; importing the same file twice gives what
// importing it once gave.
#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "exchange/textexchange.h"
#include "fuzzutil.h"
#include "platform/files/textfile.h"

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
    const std::vector<std::string> lines = splitLines(fuzz::asView(data, size));
    CatalogueDocument doc(fuzz::scratchFolder());
    doc.catalogue().append(Section{"Main", {"https://example.org/|Home"}});
    importExchangeLines(lines, doc);
    const auto once = snapshot(doc);
    FUZZ_CHECK(doc.sectionNames().size() == doc.sections().size());
    importExchangeLines(lines, doc);
    FUZZ_CHECK(snapshot(doc) == once);
    (void)exportCatalogueLines(doc);
    if (!doc.sections().empty()) (void)exportSectionLines(doc, 0);
    return 0;
}
