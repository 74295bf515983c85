// The icons a web page names in its head: any bytes give at most 32 icon links, each
// with an address no longer than the page, and at most three of them to ask for, each
// one of those links.
#include <algorithm>

#include "fuzzutil.h"
#include "linkcheck/iconlinks.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page = fuzz::asView(data, size);
    const std::vector<IconLink> links = iconLinks(page);
    FUZZ_CHECK(links.size() <= 32);
    for (const IconLink& l : links) FUZZ_CHECK(!l.href.empty() && l.href.size() <= page.size());
    const std::vector<std::string> candidates = iconCandidates(links);
    FUZZ_CHECK(candidates.size() <= 3);
    for (const std::string& c : candidates)
        FUZZ_CHECK(std::any_of(links.begin(), links.end(),
                               [&c](const IconLink& l) { return l.href == c; }));
    return 0;
}
