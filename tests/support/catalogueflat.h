#pragma once
// A catalogue as a test compares it: "[entry]" followed by its links, section after
// section.
#include <string>
#include <vector>

#include "catalogue/document.h"

namespace mirel::test {

inline std::vector<std::string> flat(const CatalogueDocument& doc) {
    std::vector<std::string> out;
    for (const auto& s : doc.sections()) {
        out.push_back("[" + s.entry + "]");
        out.insert(out.end(), s.links.begin(), s.links.end());
    }
    return out;
}

}  // namespace mirel::test
