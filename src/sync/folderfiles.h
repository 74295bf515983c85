#pragma once
// What a program folder's repository holds and how git treats it: the catalogues
// (*.tex), the style sheets, the language files and the links' icons (icons/) are
// shared; the settings, the locks, the backup, rescue files and merged copies stay on
// each machine.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class Git;

inline constexpr const char* kGitIgnoreName = ".gitignore";
inline constexpr const char* kGitAttributesName = ".gitattributes";

std::string gitIgnoreText();
std::string gitAttributesText();

// A catalogue of the folder (every *.tex at its top is one), merged as a catalogue.
bool isCatalogueName(std::string_view name);
// An icon of the folder's icons: "icons/<host>-16.png" or "-32.png", the host named as
// the icon store names it (a-z, 0-9, "-" and "_"). Nothing else in icons/ is shared.
bool isIconName(std::string_view name);
// A name the folder shares (by the rule of gitIgnoreText()): the only files a sync
// writes into the folder. Anything else a remote holds stays in its history.
bool isSharedName(std::string_view name);

// The names in `folder` that the repository shares, by the rule of gitIgnoreText():
// those at its top and the icons.
std::vector<std::string> sharedFilesIn(const std::string& folder);

// Writes .gitignore and .gitattributes when missing, or when one is as an earlier
// Mirel wrote it (so that a folder synced before shares what this one does); one that
// differs is the user's, or came with the remote. True when one was written.
bool writeFolderFiles(const std::string& folder);

// This machine's side of the repository: Mirel (`program`, the running executable) as
// the catalogues' merge driver, so that a plain `git pull` merges them too, and the
// upkeep of a history that grows by a commit a save.
void configureRepository(const Git& git, const std::string& program);

// The running executable's path.
std::string runningProgram();

}  // namespace mirel
