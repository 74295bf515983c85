#pragma once
#include <string>

namespace mirel {

// Makes `copyPath` hold what `path` holds now, as a safe replace (the old copy stays
// whole until the new one is complete). A hard link is used where the file system
// allows one, so a large file costs no copy: the program only ever replaces files by
// renaming a new one over them, never by writing into them. Throws Error
// "Cannot create file <copyPath>" (or "Cannot open file <path>").
void keepCopy(const std::string& path, const std::string& copyPath);

}  // namespace mirel
