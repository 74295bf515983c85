#pragma once
// The Favorites folder of Internet Shortcut files (*.url).
#include <string>
#include <string_view>

namespace mirel {

class CatalogueDocument;
class RegistryStore;

// The key and value that hold the Favorites folder (HKEY_CURRENT_USER).
inline constexpr const char* kShellFoldersKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char* kFavoritesValue = "Favorites";

// The stored Favorites folder; empty when the key or value is missing.
std::string favoritesFolder(const RegistryStore& reg);
void setFavoritesFolder(RegistryStore& reg, const std::string& folder);

// The address of a shortcut file: the rest of the first line whose name before "="
// is URL without regard to case; empty when none. Throws Error "Cannot open file".
std::string readShortcutUrl(const std::string& path);
// "[InternetShortcut]" and "Url=" + address, replacing the file. Throws Error.
void writeShortcut(const std::string& path, std::string_view address);

// A name a Windows file system accepts: not empty, not "." or "..", no \ / : * ? " < > |
// and no code below 32.
bool isWindowsFileName(std::string_view name);

// Merges the shortcut files of the tree, folder by folder, into the catalogue
// (without rebuilding the lists). Throws Error on an unreadable shortcut.
void ImportFolder(const std::string& path, CatalogueDocument& doc);
// Writes every section's links as shortcut files under the Favorites folder.
// Names a file system cannot hold are skipped silently; nothing leaves the tree.
void ExportFavorites(const std::string& favoritesPath, const CatalogueDocument& doc);

}  // namespace mirel
