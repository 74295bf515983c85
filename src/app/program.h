#pragma once
#include <string>

#include "automation/startmode.h"

namespace mirel {

// The windowed program: one per program folder (a second start raises the first and
// ends with 0), the server on the session bus, the tray icon, then the message loop.
// Returns the exit status.
int runProgram(int& argc, char** argv, StartMode mode, const std::string& programFolder,
               const std::string& executable);

}  // namespace mirel
