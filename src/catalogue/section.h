#pragma once
// A section: an entry text ("name" or "name|style") with an ordered list of link lines
// stored exactly as read or entered. Code that reads sections needs only this; the
// catalogue that holds and changes them is catalogue.h.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/linklines.h"

namespace mirel {

struct Section {
    std::string entry;
    LinkLines links;

    std::string_view name() const;   // field 1 of the entry text
    std::string_view style() const;  // field 2, empty when absent
};

using Sections = std::vector<Section>;
// The sections as they were at one moment, shared: a copy that costs nothing until
// the catalogue changes, and then one copy of the section list (never of the lines).
using SectionsSnapshot = std::shared_ptr<const Sections>;

}  // namespace mirel
