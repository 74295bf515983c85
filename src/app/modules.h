#pragma once
// The parts of the program that need Qt live in libraries of their own beside the
// executable, loaded only by the runs that use them, so a command starts without
// loading the toolkit: the window (mirel-window.so) and the link check
// (mirel-linkcheck.so). A portable copy keeps them in its own folder; the package
// puts them in the program's own library folder, lib/<triplet>/mirel/ beside bin/.
#include <string>
#include <vector>

namespace mirel {

inline constexpr const char* kWindowModule = "mirel-window.so";
inline constexpr const char* kLinkCheckModule = "mirel-linkcheck.so";

// The running executable's path (/proc/self/exe); "mirel" when it cannot be read.
std::string selfExecutable();

// Where a module is looked for, in order, for an executable at `executable`: its own
// folder, then the library folder beside the folder it lies in.
std::vector<std::string> moduleCandidates(const std::string& executable, const std::string& file);

// The entry `symbol` of module `file`, loaded once; null when it cannot be loaded, with
// `error` saying clearly what is missing and where it was looked for.
void* moduleEntry(const std::string& executable, const std::string& file, const char* symbol,
                  std::string* error);

}  // namespace mirel
