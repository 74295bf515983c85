#pragma once
#include <string>

namespace mirel {

// The folder of the running executable, ending in "/".
std::string programFolder();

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
