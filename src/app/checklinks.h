#pragma once
// -check-links and -fetch-icons [-section NAME], in the link check's library
// (modules.h): they need the toolkit's network, which no other command loads.
#include <ostream>

namespace mirel {

// The entries the command line looks up in mirel-linkcheck.so. -check-links prints
// the failed and moved links to `out`: exit status 0 all fine, 2 some not. -fetch-icons
// prints one line per host (iconcmd.h): 0 every host has its icon, 2 some have none.
// Both: 1 an error (on `err`).
using LinkCheckEntry = int (*)(const char* folder, const char* sectionUtf8, std::ostream* out,
                               std::ostream* err, int progressToErr);
inline constexpr const char* kCheckLinksSymbol = "mirel_check_links";
inline constexpr const char* kFetchIconsSymbol = "mirel_fetch_icons";

}  // namespace mirel
