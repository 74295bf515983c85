#pragma once
#include <string>
#include <vector>

#include "platform/folder/progfolder.h"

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
    // Each host's icon asked for and kept in the program folder (iconcmd.h).
    FetchIcons,
    // The program folder under git (sync/syncjobs.h).
    SyncInit,
    Sync,
    History,
    Restore,
    // Three catalogue files merged into the second (also git's merge driver).
    Merge,
};

// Command-line switches: "-" or "/" followed by the name, in any letter case. A job's
// operands are the arguments that follow it up to the next known switch. Anything
// else is an error ("Unknown switch -x", "Unexpected argument: x"), found before the
// program does anything: only the window takes the toolkit's own options (-platform,
// -style, -session, ... exactly as Qt spells them), and passes them on.
struct CommandLine {
    bool start = false;
    bool help = false;
    bool automation = false;  // AUTOMATION or EMBEDDING
    bool regServer = false;
    bool unregServer = false;
    bool fromClipboard = false;  // the desktop entry's "Add from clipboard" action
    bool platformGiven = false;  // the toolkit's -platform option names the display
    bool yes = false;            // -yes: a merge that removes many links goes ahead

    Job job = Job::None;
    std::vector<std::string> operands;
    std::string section;  // -section NAME, for -add-link, -check-links, -history, -fetch-icons
    bool hasSection = false;
    // -keep-scripts: an import keeps the links whose address would run code
    bool keepScripts = false;
    std::string error;  // what is wrong with the command line; empty when fine
};

// How main() shows a command-line error: "<error> (see mirel -help)".
std::string commandLineError(const CommandLine& cmd);

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText(const ProgramFolderChoice& folder);

}  // namespace mirel
