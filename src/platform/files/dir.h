#pragma once
// Directory listing with Windows-style "*" and "?" masks.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct DirEntry {
    std::string name;  // without folder
    bool isDir = false;
};

// Matches a long file name against a mask with "*" and "?", ASCII letters compared
// without regard to case. "*.*" matches every name (a mask ending in ".*" also takes
// names without that extension). "*.tex" matches "A.TEX" but neither "a.texx" nor
// "a.tex.bak".
bool matchMask(std::string_view name, std::string_view mask);

// Entries of a folder in file-system order, "." and ".." left out, hidden files
// included. A folder that cannot be listed gives an empty list.
std::vector<DirEntry> listDir(const std::string& folder);

// Names (without folder) of the entries of `folder` matching `mask`, in listing
// order, directories included.
std::vector<std::string> listMatching(const std::string& folder, std::string_view mask);

// Appends the full path of every file in `folder` whose name matches `mask`; with
// `descend`, depth first into subfolders (a subfolder's files come before the rest of
// its parent's entries). Subfolders whose names begin with a point are not searched;
// `folder` itself is, wherever it lies (also under ~/.local). With descend, a folder
// reached again through a symbolic link is not walked twice. An empty folder means
// the current directory.
void collectFiles(const std::string& folder, std::string_view mask, std::vector<std::string>& out,
                  bool descend);

}  // namespace mirel
