#pragma once
// What the bookmark file's reader and writer agree on.
#include <string_view>

namespace mirel {

inline constexpr std::string_view kBookmarkDoctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
inline constexpr std::string_view kBookmarkStyleAttribute = "MIREL_STYLE";

}  // namespace mirel
