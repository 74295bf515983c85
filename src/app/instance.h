#pragma once
#include <string>

namespace mirel {

// Whether a program with its window is running on `folder` (one running program serves
// a program folder and owns a bus name made from it). False without a session bus.
bool windowHoldsFolder(const std::string& folder);

}  // namespace mirel
