#pragma once
#include <string>

namespace mirel {

// Loads what the window loads when first shown (settings, head lines, the style
// sheet named by CSS when it exists, legacy conversion, catalogue with the default
// catalogue when missing) from `programFolder` and writes the page. Throws Error.
// The catalogue is held as the file's bytes with views into them, not line by line.
// `besideWindow`: a window holds the folder, so nothing in it is written (no legacy
// conversion, no default catalogue); the files are read as the window last saved them.
void runStart(const std::string& programFolder, bool besideWindow = false);

}  // namespace mirel
