#pragma once
// Where a catalogue goes when it cannot be written to its own file as the session
// ends and no one can be asked: a rescue file beside it, "<file>.rescue" (then
// "<file>.rescue2", "<file>.rescue3", ... so that an earlier rescue is never written
// over). It is a catalogue file like any other; the next start says that it is there.
#include <string>
#include <vector>

namespace mirel {

class Catalogue;

// Writes `cat` to the first free rescue name beside `cataloguePath` and returns its
// path. Throws Error when it cannot be written either.
std::string writeRescue(const std::string& cataloguePath, const Catalogue& cat);

// The rescue files beside `cataloguePath`, by name.
std::vector<std::string> rescueFiles(const std::string& cataloguePath);

// What the start tells the user about them.
std::string rescueNotice(const std::string& cataloguePath, const std::vector<std::string>& rescues);

}  // namespace mirel
