#include "exchange/favorites.h"

#include <sys/stat.h>

#include <set>
#include <utility>
#include <vector>

#include "catalogue/document.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/filebatch.h"
#include "platform/progfolder.h"
#include "platform/registry.h"
#include "platform/storedtext.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace mirel {
namespace {

// The folder path without trailing "/" (a lone "/" stays).
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// File names are UTF-8; section names and titles are code-page text. Names cross
// between the two here so a Cyrillic section is a readable folder. A character the
// code page cannot hold is stored as a reference and a "|" as "&#124;" (one field);
// a line break, which would split the catalogue line, becomes a space.
std::string fromFileName(std::string_view name) {
    if (isUtf8(name)) return storedFromUtf8(name, TextUnit::Field);
    // Not UTF-8: the bytes themselves where the code page gives them back unchanged.
    std::string out;
    for (char c : CodePage::active().fromFileName(name)) {
        if (c == '|')
            out += "&#124;";
        else
            out += c == '\r' || c == '\n' ? ' ' : c;
    }
    return out;
}

// Back to a file name: references become the characters again, but "&#124;" stays,
// as a "|" is no Windows file name character.
std::string toFileName(std::string_view text) {
    if (text.find("&#") == std::string_view::npos) return CodePage::active().toFileName(text);
    return utf8FromStored(text, TextUnit::Line);
}

std::string lastComponent(std::string_view path) {
    auto parts = fields(path, '/');
    return parts.empty() ? std::string() : std::string(parts.back());
}

// A pipe, device or socket (after links): reading one could block for good, so it is
// no shortcut. A file that cannot be looked at is left to the read, which reports it.
bool isSpecialFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Shortcut files under `folder` (ending in "/"), depth first: a subfolder's files come
// before the rest of its parent's entries. Folders whose name begins with a point are
// skipped; the test looks only below the root, so a Favorites folder such as
// ~/.favorites still imports. A folder reached twice through links is searched once.
// Each folder is a step of unknown count (total 0) for `progress`; false when it said stop.
bool collectShortcuts(const std::string& folder, std::vector<std::string>& out,
                      std::set<std::pair<dev_t, ino_t>>& seen, const Progress& progress) {
    if (progress && !progress(0, 0)) return false;
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second)
        return true;
    for (const DirEntry& e : listDir(folder)) {
        if (e.isDir) {
            if (!startsWith(e.name, ".") &&
                !collectShortcuts(folder + e.name + "/", out, seen, progress))
                return false;
        } else if (matchMask(e.name, "*.url") && !isSpecialFile(folder + e.name)) {
            out.push_back(folder + e.name);
        }
    }
    return true;
}

}  // namespace

std::string favoritesFolder(const RegistryStore& reg) {
    // The store is UTF-8, as the file system's names are: the path is kept as it is.
    return reg.readUtf8String(Hive::CurrentUser, kShellFoldersKey, kFavoritesValue).value_or("");
}

void setFavoritesFolder(RegistryStore& reg, const std::string& folder) {
    if (!isUtf8(folder) || folder.find_first_of("\r\n") != std::string::npos)
        throw Error("The folder " + folder + " cannot be stored in the registry store " +
                    reg.path() + ": its name is not one line of UTF-8 text");
    reg.writeUtf8String(Hive::CurrentUser, kShellFoldersKey, kFavoritesValue, folder);
}

std::string readShortcutUrl(const std::string& path) {
    const CodePage& cp = CodePage::active();
    for (const std::string& line : readLines(path)) {
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && cp.equalsNoCase(std::string_view(line).substr(0, eq), "URL"))
            return line.substr(eq + 1);
    }
    return {};
}

std::string shortcutText(std::string_view address) {
    return joinLines({"[InternetShortcut]", "Url=" + std::string(address)});
}

void writeShortcut(const std::string& path, std::string_view address) {
    replaceFile(path, shortcutText(address));
}

std::string shortcutTitle(std::string_view fileName) {
    return std::string(field(fileName, 1, '.'));
}

bool isWindowsFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 32) return false;
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

bool ImportFolder(const std::string& path, CatalogueDocument& doc, const Progress& progress) {
    if (path.empty()) return true;  // never the current directory
    std::vector<std::string> files;
    std::set<std::pair<dev_t, ino_t>> seen;
    if (!collectShortcuts(withoutTrailingSlash(path) + "/", files, seen, progress)) return false;

    // Consecutive files of folders with the same name form one group.
    struct Group {
        std::string name;
        std::vector<std::string> lines;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (progress && !progress(i, files.size())) return false;
        const std::string& file = files[i];
        std::string name = lastComponent(folderOf(file));
        if (groups.empty() || groups.back().name != name) groups.push_back({name, {}});
        groups.back().lines.push_back(readShortcutUrl(file) + "|" +
                                      fromFileName(shortcutTitle(fileNameOf(file))));
    }
    if (progress) progress(files.size(), files.size());
    for (const Group& g : groups) doc.merge(fromFileName(g.name) + "|ie", g.lines);
    return true;
}

bool ImportFavorites(const RegistryStore& reg, CatalogueDocument& doc) {
    std::string path = favoritesFolder(reg);
    if (path.empty()) return false;
    ImportFolder(path, doc);
    return true;
}

ExportCount ExportFavorites(const std::string& favoritesPath, const CatalogueDocument& doc,
                            const Progress& progress) {
    ExportCount count;
    if (favoritesPath.empty()) return count;  // never the root of the file system
    // A copy: while progress lets the window run, an automation call may change the
    // catalogue.
    const std::vector<Section> sections = doc.catalogue().sections();
    for (const Section& s : sections) count.links += s.links.size();

    const std::string root = withoutTrailingSlash(favoritesPath);
    const std::string rootName = fromFileName(lastComponent(root));
    // The temporaries of a batch wait on disk for one sync; a bound keeps a huge
    // catalogue from holding that many at once.
    constexpr std::size_t kBatchFiles = 50000;
    FileBatch batch;
    std::size_t done = 0;
    // While a batch is put in place; a stop asked for then is seen at the next link.
    auto keepPainting = [&] {
        if (progress) progress(done, count.links);
    };
    for (const Section& s : sections) {
        if (count.stopped) break;
        std::string_view name = s.name();
        std::string target;
        if (name == rootName) {
            target = root;
        } else {
            const std::string folder = toFileName(name);
            if (!isWindowsFileName(folder)) {
                done += s.links.size();
                continue;
            }
            target = root + "/" + folder;
            // An existing folder is fine; a new one is made durable with its files.
            if (::mkdir(target.c_str(), 0777) == 0) batch.syncFolder(root);
        }
        for (std::string_view line : s.links) {
            if (progress && !progress(done, count.links)) {
                count.stopped = true;
                break;
            }
            ++done;
            std::string_view title = field(line, 2);
            // An empty title gives the file ".url", which stays in the folder.
            const std::string file = toFileName(title);
            if (!file.empty() && !isWindowsFileName(file)) continue;
            // A link that cannot be written does not stop the export.
            batch.add(target + "/" + file + ".url", shortcutText(field(line, 1)));
            if (batch.size() >= kBatchFiles) count.written += batch.commit(keepPainting);
        }
    }
    count.written += batch.commit(keepPainting);
    if (progress && !count.stopped) progress(count.links, count.links);
    return count;
}

bool ExportFavorites(const RegistryStore& reg, const CatalogueDocument& doc) {
    std::string path = favoritesFolder(reg);
    if (path.empty()) return false;
    ExportFavorites(path, doc);
    return true;
}

}  // namespace mirel
