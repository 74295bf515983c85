#pragma once
// `mirel -fetch-icons [-section NAME]`: each http and https host of the catalogue (or
// of the section) asked for its icon, and what was found kept in the program
// folder's icons/ for the page. One tab-separated UTF-8 line per host on standard
// output: the host, "kept", "none" or "not reached", and where from or why.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class Settings;

// `addresses` are the stored addresses of the links asked about. Exit status 0 when
// every host has its icon, 2 when some have none; progress goes to `err` when
// `progressToErr`. Throws Error when an icon cannot be written.
int fetchIcons(const std::string& folder, const Settings& settings,
               const std::vector<std::string_view>& addresses, std::ostream& out, std::ostream& err,
               bool progressToErr);

}  // namespace mirel
