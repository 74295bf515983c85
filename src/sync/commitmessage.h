#pragma once
// The message of a commit: a first line that names what changed ("3 links added to
// News"), a line per section below it, and the machine it was made on.
#include <string>
#include <vector>

#include "catalogue/changes.h"

namespace mirel {

class CodePage;

// The trailer that names the machine: "Machine: <host name>".
inline constexpr const char* kMachineTrailer = "Machine";

// This machine's name, as the history shows it.
std::string machineName();

// The first line for a change of the catalogue: "3 links added to News", "Section
// Travel added with 4 links", "5 links added, 2 deleted in News and Travel". Empty
// when the catalogue's sections did not change. Names are UTF-8 (from `cp`).
std::string changeSummary(const CatalogueChanges& changes, const CodePage& cp);

// What changed among the files other than the catalogue, a line each: "main.css
// changed", and the icons by host, "Icons of 12 hosts fetched" ("removed" for those
// whose files are gone from `folder`).
std::vector<std::string> otherFileLines(const std::vector<std::string>& names,
                                        const std::string& folder);
// The first line for a commit of only those files: their one line, else "5 files
// changed" (`count` names).
std::string otherFilesSubject(const std::vector<std::string>& lines, std::size_t count);

// The whole message: `subject`, a line per changed section, the lines of the other
// files (otherFileLines), and the machine.
std::string commitMessage(const std::string& subject, const CatalogueChanges& changes,
                          const std::vector<std::string>& otherLines, const CodePage& cp);

// A message of `subject`, a line per note, and the machine.
std::string notedMessage(const std::string& subject, const std::vector<std::string>& notes);

}  // namespace mirel
