#pragma once
#include <string>

namespace mirel {

// Loads what the window loads when first shown (settings, head lines, the style
// sheet named by CSS when it exists, legacy conversion, catalogue with the default
// catalogue when missing) from `programFolder` and writes the page. Throws Error.
// The catalogue read stays in memory until the next call or the process's end.
void runStart(const std::string& programFolder);

}  // namespace mirel
