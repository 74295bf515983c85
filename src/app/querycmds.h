#pragma once
// The commands that ask about the catalogue and answer on standard output, one line
// per link, tab-separated UTF-8: -find TEXT, -find-duplicates and -check-links
// [-section NAME], which only read the program folder, and -fetch-icons [-section
// NAME] (iconcmd.h), which keeps the icons it finds there.
#include <iosfwd>
#include <string>

#include "app/cmdline.h"

namespace mirel {

bool isQueryJob(Job job);

// Exit status: 0 found (-find) / nothing to report (the others), 2 nothing found /
// something to report, 1 an error (printed to `err`). Progress of the link check
// goes to `err` when `progressToErr`.
int runQueryJob(const CommandLine& cmd, const std::string& folder, std::ostream& out,
                std::ostream& err, bool progressToErr);

}  // namespace mirel
