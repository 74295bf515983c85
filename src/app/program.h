#pragma once
#include <string>

#include "automation/registration.h"
#include "automation/startmode.h"

namespace mirel {

// The windowed program: one per program folder (a second start raises the first,
// makes it a normal program when the user started it, and ends with 0), the server on
// the session bus, the tray icon, then the message loop. A portable copy writes the
// browsers' host manifests that are missing; the installed one has the package's.
// `fromClipboard`: the add dialog opens with the clipboard's address, in this window
// or in the one already running. `reloadBus`: the activation file was just written, so
// the bus is told to read it. Returns the exit status.
int runProgram(int& argc, char** argv, StartMode mode, const std::string& programFolder,
               const std::string& executable, Layout layout, bool fromClipboard,
               bool reloadBus = false);

}  // namespace mirel
