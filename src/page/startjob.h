#pragma once
#include <string>

namespace mirel {

// Loads what the window loads when first shown (settings, head lines, the style
// sheet named by CSS when it exists, legacy conversion, catalogue with the default
// catalogue when missing) from `programFolder` and writes the page. Throws Error.
// The catalogue is read once, as bytes, and each cell written as its lines are read.
void runStart(const std::string& programFolder);

}  // namespace mirel
