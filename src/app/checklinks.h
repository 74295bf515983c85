#pragma once
// -check-links [-section NAME], in the link check's library (modules.h): it needs the
// toolkit's network, which no other command loads.
#include <ostream>

namespace mirel {

// The entry the command line looks up in mirel-linkcheck.so: prints the failed and
// moved links to `out`; exit status 0 all fine, 2 some not, 1 an error (on `err`).
using CheckLinksEntry = int (*)(const char* folder, const char* sectionUtf8, std::ostream* out,
                                std::ostream* err, int progressToErr);
inline constexpr const char* kCheckLinksSymbol = "mirel_check_links";

}  // namespace mirel
