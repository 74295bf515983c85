#pragma once
// The Favorites folder of Internet Shortcut files (*.url): every folder of the tree
// becomes a section "<folder name>|ie", every shortcut a link line "address|title";
// export writes every section back as a folder directly under the Favorites folder.
#include <string>
#include <string_view>
#include <vector>

#include "exchange/progress.h"
#include "platform/files/dir.h"

namespace mirel {

class CatalogueDocument;
class RegistryStore;

// The key and value that hold the Favorites folder (HKEY_CURRENT_USER).
inline constexpr const char* kShellFoldersKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char* kFavoritesValue = "Favorites";

// Folder and file names in the tree are UTF-8 (as the file dialogs and file managers
// take them); section names and titles are code-page text. The names are mapped as
// exchange/favoritenames.h says, so no name is lost, split or refused on the way out
// and each reads back as it went.

// The stored Favorites folder as a file-system path, read afresh; empty when the key
// or value is missing. Never creates the key. Throws Error for a damaged store.
// The path is kept as the file system's bytes; setFavoritesFolder refuses (Error,
// nothing written) a path the UTF-8 store cannot hold.
std::string favoritesFolder(const RegistryStore& reg);
void setFavoritesFolder(RegistryStore& reg, const std::string& folder);

// The program's folder search (platform/dir.h), under the name the window's code uses.
// ImportFolder walks the tree itself: its rule for folders starting with a point looks
// only below the Favorites folder.
inline void CollectFiles(const std::string& folder, std::string_view mask,
                         std::vector<std::string>& out, bool descend) {
    collectFiles(folder, mask, out, descend);
}

// The address of a shortcut file: the rest of the first line whose name before its
// first "=" is URL without regard to case; empty when there is none.
// Throws Error "Cannot open file <path>".
std::string readShortcutUrl(const std::string& path);
// "[InternetShortcut]" and "Url=" + address, each line ending in CR LF.
std::string shortcutText(std::string_view address);
// The address a stored link line's field gives a shortcut ("&#124;" is its "|"), and
// the stored field for a shortcut's address (a "|" would split the line).
std::string shortcutAddress(std::string_view stored);
std::string storedAddress(std::string_view address);
// shortcutText(address), replacing the file. Throws Error.
void writeShortcut(const std::string& path, std::string_view address);
// A shortcut file's title: its name up to the first point ("My.Site.url" gives "My").
std::string shortcutTitle(std::string_view fileName);

// A name a Windows file system accepts: not empty, not "." or "..", no \ / : * ? " < > |
// and no code below 32. Export makes every name such a one, so no title or section
// name can reach outside the Favorites tree.
bool isWindowsFileName(std::string_view name);

// Merges the shortcut files of the tree, folder by folder in depth-first order, into
// the catalogue without rebuilding the lists. Folders whose name begins with a point
// are not searched (the folder given may itself be one). Every shortcut is read before
// anything is merged, so an unreadable one throws its Error and changes nothing. An
// empty path imports nothing. Folder and file names are outside text (favoritenames.h);
// addresses come in through the door (outsidedoor.h), a "|" in one stored as "&#124;".
// A link whose address would run code goes to `scripts` (scriptlinks.h), and into its
// section only when they are kept; without `scripts` it is left out.
// `progress` is told of every folder searched (total 0), then counts the shortcuts
// read; stopped anywhere, nothing is merged and the result is false.
class ScriptLinks;
bool ImportFolder(const std::string& path, CatalogueDocument& doc, const Progress& progress = {},
                  ScriptLinks* scripts = nullptr);
// ImportFolder on the stored Favorites folder; false (nothing done) when none is stored.
bool ImportFavorites(const RegistryStore& reg, CatalogueDocument& doc);

// Writes every section's links as shortcut files: the section named like the Favorites
// folder itself (case counts) into that folder, every other one into a folder of its
// name right under it. Every link is written or listed in `notWritten` with the
// reason: a folder or file that cannot be made, or a later link of the same name in
// the same folder (which replaces the file). An empty path exports nothing.
// Every file is replaced safely, with the data synced once for a whole run of files
// rather than once per file: at any moment, a crash or a stop included, each shortcut
// is wholly old or wholly new. `progress` counts the links; stopped there, the files
// written up to that point are put in place and no other is touched.
struct NotWritten {
    std::string section;  // the section's name, stored text
    std::string title;    // the link's title and address, stored text
    std::string address;
    std::string reason;
    bool wholeFolder = false;  // the section's folder could not be used
};
struct ExportCount {
    std::size_t links = 0;    // in the catalogue
    std::size_t written = 0;  // links whose shortcut is in place
    bool stopped = false;
    std::vector<NotWritten> notWritten;  // in catalogue order
};
ExportCount ExportFavorites(const std::string& favoritesPath, const CatalogueDocument& doc,
                            const Progress& progress = {});
// What to tell the user about the links not written (UTF-8): how many, then one line
// per link or per section whose folder failed, at most `limit` lines and then how many
// more. Empty when every link was written.
std::string notWrittenReport(const ExportCount& count, const std::string& favoritesPath,
                             std::size_t limit = static_cast<std::size_t>(-1));
// ExportFavorites to the stored Favorites folder; false (nothing done) when none is stored.
bool ExportFavorites(const RegistryStore& reg, const CatalogueDocument& doc);

}  // namespace mirel
