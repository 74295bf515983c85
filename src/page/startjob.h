#pragma once
#include <string>

namespace mirel {

// Loads what the window loads when first shown (settings, head lines, the style
// sheet named by CSS when it exists, legacy conversion, catalogue with the default
// catalogue when missing) from `programFolder` and writes the page. Throws Error.
// The catalogue is read once, as bytes, and each cell written as its lines are read.
// `besideWindow`: a window holds the folder, so nothing in it is written (no legacy
// conversion, no default catalogue); the files are read as the window last saved them.
void runStart(const std::string& programFolder, bool besideWindow = false);

}  // namespace mirel
