#pragma once
// The versions of a catalogue that its repository holds, and what each changed.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/changes.h"

namespace mirel {

class CodePage;
class Repository;

struct Version {
    std::string id;       // the commit
    std::string shortId;  // as the user types it back
    std::string date;     // local time, "2027-01-04 10:15"
    std::string machine;  // the Machine trailer, else the author's name
    std::string message;  // the first line
};

// Newest first: every version that changed catalogue `name`; with `section`, only
// those that changed that section (its name without regard to case in `cp`).
std::vector<Version> listVersions(Repository& repo, const std::string& name,
                                  const std::optional<std::string>& section, const CodePage& cp);

// One version by its commit.
Version describeVersion(Repository& repo, const std::string& commit);

// The catalogue `name` as version `commit` holds it; throws Error when it holds none.
std::string catalogueAt(Repository& repo, const std::string& commit, const std::string& name);

// What version `commit` changed in catalogue `name`, against its first parent.
CatalogueChanges versionChanges(Repository& repo, const std::string& commit,
                                const std::string& name);

// The sections of a catalogue file's bytes.
Sections sectionsOf(const std::string& bytes);

// The first section named `name` (without regard to case), or null.
const Section* sectionNamed(const Sections& sections, const std::string& name, const CodePage& cp);

}  // namespace mirel
