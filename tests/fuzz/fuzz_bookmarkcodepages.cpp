// Browser bookmark files under each code page the settings may name: what an import
// brings in, exported and imported into an empty catalogue, comes back byte for byte,
// and no stored field splits its line.
#include <algorithm>

#include "catalogue/document.h"
#include "exchange/bookmarks.h"
#include "fuzzutil.h"
#include "platform/codepage/codepage.h"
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

// A link line holds at most address|title|description, and a line break in none.
bool wellFormed(const CatalogueDocument& doc) {
    for (const auto& s : doc.sections()) {
        if (s.entry.find_first_of("\r\n") != std::string::npos) return false;
        for (std::string_view l : s.links)
            if (l.find_first_of("\r\n") != std::string::npos ||
                std::count(l.begin(), l.end(), '|') > 2)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::scratchFolder() + "in.html";
    for (const std::string& name : fuzz::storedCodePages()) {
        CodePage::setActive(name);
        fuzz::putFile(file, fuzz::asView(data, size));
        CatalogueDocument first(fuzz::scratchFolder());
        try {
            importBookmarks(file, first);
        } catch (const Error&) {
            FUZZ_CHECK(first.sections().empty());
            continue;
        }
        FUZZ_CHECK(wellFormed(first));
        fuzz::putFile(file, formatBookmarks(first.catalogue()));
        CatalogueDocument second(fuzz::scratchFolder());
        importBookmarks(file, second);
        FUZZ_CHECK(snapshot(second) == snapshot(first));
    }
    return 0;
}
