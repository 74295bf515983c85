#pragma once
// A link line found earlier (by a search, a link check, the duplicates), found again
// in the catalogue as it is now, which may have changed meanwhile: the same text in
// the same section, or else in a section of the same entry text.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/linksearch.h"
#include "catalogue/section.h"

namespace mirel {

class Catalogue;

struct LinkRef {
    LinkHit at;         // where it was
    std::string entry;  // its section's entry text then
    std::string line;   // the line then

    static LinkRef of(const std::vector<Section>& sections, LinkHit at);
};

// Where the line is now; none when it is gone or changed.
std::optional<LinkHit> locate(const Catalogue& cat, const LinkRef& ref);

// Removes the lines that are still there; tells for each whether it was.
std::vector<bool> removeLinks(Catalogue& cat, const std::vector<LinkRef>& refs);

// `line` with its address (field 1) replaced by `address`; the rest kept byte for byte.
std::string withAddress(std::string_view line, std::string_view address);

// Gives each line still there the address paired with it; tells for each whether
// it was there.
std::vector<bool> replaceAddresses(Catalogue& cat,
                                   const std::vector<std::pair<LinkRef, std::string>>& changes);

}  // namespace mirel
