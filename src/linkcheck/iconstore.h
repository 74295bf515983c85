#pragma once
// Between the catalogue and the icon fetch: one host to ask for each host of the
// addresses, and the icons fetched kept in the program folder's icons folder, where
// the page takes them from (page/pageicons.h).
#include <string>
#include <string_view>
#include <vector>

#include "linkcheck/iconfetcher.h"

namespace mirel {

// One target per host of the stored addresses (http and https only), in the order of
// each host's first address, asked for at the scheme, host and port of that address.
std::vector<IconTarget> iconTargets(const std::vector<std::string_view>& storedAddresses);

// Writes each icon the fetch kept as the host's two files (each replaced whole); an
// icon kept before stays when the fetch found none. Returns how many hosts got theirs.
// Throws Error "Cannot create file ..." (or folder) when one cannot be written.
int keepIcons(const std::string& programFolder, const IconFetcher& fetcher);

}  // namespace mirel
