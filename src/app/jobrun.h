#pragma once
// Runs a window-less command on the program folder, in its turn with the other
// writers of that folder (platform/folderlock.h).
#include <chrono>
#include <iosfwd>
#include <string>

#include "app/cmdline.h"
#include "platform/folder/folderlock.h"

namespace mirel {

// Whether a job changes a file of the program folder (the catalogue).
bool writesCatalogue(Job job);

// Runs cmd.job on the program folder: returns 0, or prints the error to `err` and
// returns 1. Every job waits for its turn behind the folder's other commands (giving
// up when one of them keeps the folder for `patience`). While a window holds the
// folder, a job that changes the catalogue is refused; one that only reads runs
// beside the window on the files as the window last saved them, writing nothing in
// the folder.
// What a job reports (the sync's commands, -history) goes to `out`.
int runJob(const CommandLine& cmd, const std::string& folder, std::ostream& out, std::ostream& err,
           std::chrono::milliseconds patience = kLockPatience);
// The same, reports left out.
int runJob(const CommandLine& cmd, const std::string& folder, std::ostream& err,
           std::chrono::milliseconds patience = kLockPatience);

}  // namespace mirel
