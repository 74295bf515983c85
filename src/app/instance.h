#pragma once
#include <string>

namespace mirel {

// Whether a window of this program is open on `folder` (one running program serves a
// program folder). Until the running program can be asked over the session bus this
// answers false, so command-line jobs run on the files themselves.
bool windowHoldsFolder(const std::string& folder);

}  // namespace mirel
