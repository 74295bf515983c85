#pragma once
// Addresses kept more than once across the catalogue.
#include <string_view>
#include <vector>

#include "catalogue/linksearch.h"
#include "catalogue/section.h"
#include "platform/codepage/codepage.h"

namespace mirel {

// The copies of one address, in catalogue order (at least two).
using DuplicateGroup = std::vector<LinkHit>;

// Every address (field 1, compared by addressKey) held by more than one link line,
// groups in the order of their first copy. Lines without an address take no part.
std::vector<DuplicateGroup> findDuplicates(const std::vector<Section>& sections,
                                           const CodePage& cp = CodePage::active());

// The same over a catalogue read for one pass; a hit's line counts the link lines
// of its section in `text`.
std::vector<DuplicateGroup> findDuplicates(const CatalogueText& text,
                                           const CodePage& cp = CodePage::active());

}  // namespace mirel
