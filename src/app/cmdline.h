#pragma once
#include <string>
#include <vector>

namespace mirel {

// Command-line switches: "-" or "/" followed by the name, in any letter case.
struct CommandLine {
    bool start = false;
    bool help = false;
    bool automation = false;  // AUTOMATION or EMBEDDING
    bool regServer = false;
    bool unregServer = false;
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
const char* usageText();

}  // namespace mirel
