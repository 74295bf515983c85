#pragma once
// The files supplied with the program, built into it: a folder that holds only the
// executable gets them at the window's start, so it looks as a full one does.
#include <string>
#include <vector>

namespace mirel {

// The built-in files (language files, style sheet, help page, the browser's pages),
// written where the folder lacks them and refreshed where an earlier version was left
// unchanged. Returns the names written; throws Error.
std::vector<std::string> supplyBuiltInFiles(const std::string& folder);

}  // namespace mirel
