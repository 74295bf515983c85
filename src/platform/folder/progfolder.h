#pragma once
#include <string>

namespace mirel {

// The folder of the running executable, ending in "/".
std::string executableFolder();

// Where the program keeps its files. Portable: the executable's folder, when it holds
// mirel.ini or main.tex already or is not an installed layout. Installed (the
// executable in a bin/ folder beside share/mirel/, as the package lays it out):
// $XDG_DATA_HOME/mirel/ of whoever runs it, root included, so nothing is ever written
// beside an installed executable.
struct ProgramFolderChoice {
    std::string folder;    // ending in "/"
    std::string supplied;  // installed: the share/mirel/ folder; empty when portable
    bool installed() const { return !supplied.empty(); }
};
ProgramFolderChoice chooseProgramFolder(const std::string& exeFolder);

// Installed: creates the folder (and the folders above it) and copies every supplied
// file that it does not hold yet (names compared without regard to case); after an
// upgrade, the program's own files (refreshedAfterUpgrade) that the user left as they
// were copied are replaced by the new ones, and the user's edits are never
// overwritten (supplied.h). Portable: nothing. Throws Error.
void prepareProgramFolder(const ProgramFolderChoice& choice);

// The supplied files that an upgrade brings up to date: the language files, the help
// page and the browser's pages; not the style sheet or the catalogue, the user's own.
bool refreshedAfterUpgrade(const std::string& name);

// chooseProgramFolder(executableFolder()), prepared.
std::string programFolder();

// $XDG_DATA_HOME when it is an absolute path, else the home folder + "/.local/share";
// without trailing "/".
std::string dataHome();
// Creates the folder `path` and every missing one above it, private to the user.
// Throws Error "Cannot create folder <path>".
void makeFolders(const std::string& path);

// $XDG_STATE_HOME when it is an absolute path, else the home folder + "/.local/state";
// without trailing "/".
std::string stateHome();

// folder + name; when that file does not exist but a file whose name differs only in
// ASCII letter case does, that file's path (an existing "Main.tex" is "main.tex").
std::string resolveInFolder(const std::string& folder, const std::string& name);

// The folder part of a path, ending in "/" ("" when there is none).
std::string folderOf(const std::string& path);
// The last path component.
std::string fileNameOf(const std::string& path);

// The user's home folder (HOME, else the password database), without trailing "/".
std::string homeFolder();

}  // namespace mirel
