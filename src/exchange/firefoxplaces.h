#pragma once
// Firefox's bookmarks, from the places.sqlite of a profile.
//
// The database and its write-ahead log (places.sqlite-wal) are copied into a private
// temporary folder and read there, so a running Firefox, which keeps the database
// locked, neither blocks the import nor sees it: nothing in the profile is ever opened
// for writing, created or changed. The copy is taken again when Firefox changed either
// file while it was being copied.
#include <string>

#include "exchange/bookmarks.h"

namespace mirel {

class BrowserTreeBuilder;

// The bookmarks menu (its links to "Bookmarks", its folders at the top, as Firefox's
// bookmark file lays them out), then the toolbar ("Bookmarks Toolbar"), the other
// bookmarks ("Other Bookmarks") and the mobile ones ("Mobile Bookmarks"), each folder
// in the browser's order. Separators, `place:` queries and the tags are left out.
// Throws Error naming `placesFile` when it cannot be copied or read.
//
// The database may be anybody's: it is copied only up to a size, opened read only
// with SQLite's defences for untrusted databases (its schema not trusted, no trigger
// or view, the longest value, memory and time bounded), and refused with an Error
// naming it when its tables are views or anything but tables, or when it makes more
// than `limits` allow.
void readFirefoxPlaces(const std::string& placesFile, BrowserTreeBuilder& out,
                       const BookmarkLimits& limits = {});

}  // namespace mirel
