#pragma once
// Chromium's and Google Chrome's bookmarks: the JSON file "Bookmarks" of a profile,
// read with nlohmann/json (a parser of outside input; see tests/fuzz).
#include <iosfwd>
#include <string>
#include <string_view>

#include "exchange/bookmarks.h"

namespace mirel {

class BrowserTreeBuilder;

// The bookmark bar, the other bookmarks and the mobile (synced) ones, each a folder of
// its own named as the file names it ("Bookmarks bar", "Other bookmarks", "Mobile
// bookmarks" when it gives no name), with their folders and links in the browser's
// order. Throws Error naming `path` when the text is no Chromium bookmark file: not
// JSON, no roots, or an entry that is neither a folder nor a link; and when what the
// file holds makes more than `limits` allow. The file is read in one pass and only
// its names and addresses are held.
void parseChromiumBookmarks(std::string_view text, const std::string& path, BrowserTreeBuilder& out,
                            const BookmarkLimits& limits = {});
// The same, read from a stream a piece at a time (a file: never held whole).
void parseChromiumBookmarks(std::istream& in, const std::string& path, BrowserTreeBuilder& out,
                            const BookmarkLimits& limits = {});

// The name the browser shows for a profile folder ("Profile 1"), from the JSON of its
// "Local State" file; empty when that does not say.
std::string chromiumProfileName(std::string_view localState, const std::string& folderName);

}  // namespace mirel
