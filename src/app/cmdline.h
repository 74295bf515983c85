#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/progfolder.h"

namespace mirel {

// The window-less commands; at most one per run.
enum class Job {
    None,
    Start,
    ImportFavorites,
    ExportFavorites,
    ImportText,
    ExportText,
    ExportSection,
    ImportPage,
    AddLink,
    DelLink,
    ImportBookmarks,
    ExportBookmarks,
    // Questions about the catalogue, answered on standard output (querycmds.h).
    Find,
    FindDuplicates,
    CheckLinks,
    ImportBrowser,
};

// Command-line switches: "-" or "/" followed by the name, in any letter case. A job's
// operands are the arguments that follow it up to the next known switch.
struct CommandLine {
    bool start = false;
    bool help = false;
    bool automation = false;  // AUTOMATION or EMBEDDING
    bool regServer = false;
    bool unregServer = false;
    bool fromClipboard = false;  // the desktop entry's "Add from clipboard" action

    Job job = Job::None;
    std::vector<std::string> operands;
    std::string section;  // -section NAME, for -add-link and -check-links
    std::string error;    // what is wrong with the command line; empty when fine
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText(const ProgramFolderChoice& folder);

// Whether a job changes the catalogue file.
bool writesCatalogue(Job job);

// Says whether a running window holds the program folder; such a window would write
// its own catalogue over a change made underneath it.
using WindowHoldsFolder = std::function<bool(const std::string& folder)>;

// Runs cmd.job on the program folder: returns 0, or prints the error to `err` and
// returns 1. A job that writes the catalogue is refused while the window holds the
// folder.
int runJob(const CommandLine& cmd, const std::string& folder, std::ostream& err,
           const WindowHoldsFolder& windowHoldsFolder);

}  // namespace mirel
