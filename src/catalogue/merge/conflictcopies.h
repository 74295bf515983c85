#pragma once
// The copies of a catalogue file that sync clients leave beside it when two machines
// changed it at once, found by the names the clients give them ("main.tex"):
//   main.sync-conflict-20270104-101500-ABCDEFG.tex   Syncthing (the device part may lack)
//   main (conflicted copy).tex, main (Anna's conflicted copy 2027-01-04).tex   Dropbox
//   main (conflicted copy 2027-01-04 101500).tex     Nextcloud, ownCloud
//   main_conflict-20270104-101500.tex                older ownCloud and Nextcloud clients
//   main-HOST.tex, main-HOST-2.tex                   OneDrive, HOST this machine's name
// Names are compared without regard to ASCII case, as catalogue names are.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

bool isConflictCopyName(std::string_view name, std::string_view catalogueName,
                        std::string_view host);

// The conflict copies of `cataloguePath` in its folder, by name; `host` is this
// machine's name (thisHostName()).
std::vector<std::string> findConflictCopies(const std::string& cataloguePath,
                                            const std::string& host);

// This machine's name, without its domain.
std::string thisHostName();

// Whether `bytes` can be a catalogue file: no NUL byte, and a section header unless
// it is empty.
bool looksLikeCatalogue(std::string_view bytes);

// The folder of merged copies: "merged/" beside the catalogue.
std::string mergedFolderFor(const std::string& cataloguePath);

// Moves a merged copy into the folder of merged copies, under its own name or, when
// that is taken, with " (2)", " (3)", ... before its extension; returns where it went.
// Throws Error.
std::string moveToMerged(const std::string& cataloguePath, const std::string& copyPath);

}  // namespace mirel
