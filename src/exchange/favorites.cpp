#include "exchange/favorites.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "catalogue/document.h"
#include "exchange/favoritenames.h"
#include "exchange/scriptlinks.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidedoor.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"
#include "platform/files/filebatch.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"
#include "platform/text.h"

namespace mirel {
namespace {

// The folder path without trailing "/" (a lone "/" stays).
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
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

std::string shortcutAddress(std::string_view stored) {
    if (stored.find("&#124;") == std::string_view::npos) return std::string(stored);
    std::string out;
    for (std::size_t i = 0; i < stored.size();) {
        if (stored.substr(i, 6) == "&#124;") {
            out += '|';
            i += 6;
        } else {
            out += stored[i++];
        }
    }
    return out;
}

std::string storedAddress(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (char c : address) {
        if (c == '|')
            out += "&#124;";
        else
            out += c;
    }
    return out;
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

bool ImportFolder(const std::string& path, CatalogueDocument& doc, const Progress& progress,
                  ScriptLinks* scripts) {
    if (path.empty()) return true;  // never the current directory
    std::vector<std::string> files;
    std::set<std::pair<dev_t, ino_t>> seen;
    if (!collectShortcuts(withoutTrailingSlash(path) + "/", files, seen, progress)) return false;

    // Consecutive files of folders with the same name form one group.
    struct Group {
        std::string entry;
        std::vector<std::string> lines;
    };
    std::vector<Group> groups;
    std::string name;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (progress && !progress(i, files.size())) return false;
        const std::string& file = files[i];
        std::string folder = lastComponent(folderOf(file));
        if (groups.empty() || name != folder) {
            name = std::move(folder);
            groups.push_back({storedFromFavoritesName(name) + "|ie", {}});
        }
        const DoorAddress address =
            throughDoor(Door::Favorites, storedAddress(readShortcutUrl(file)));
        std::string line =
            address.stored + "|" + storedFromFavoritesName(shortcutTitle(fileNameOf(file)));
        if (address.runsCode && (!scripts || !scripts->admit(groups.back().entry, line))) continue;
        groups.back().lines.push_back(std::move(line));
    }
    if (progress) progress(files.size(), files.size());
    for (const Group& g : groups) doc.merge(g.entry, g.lines);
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
    // A snapshot: while progress lets the window run, an automation call may change the
    // catalogue.
    const SectionsSnapshot held = doc.snapshot();
    const Sections& sections = *held;
    for (const Section& s : sections) count.links += s.links.size();

    const std::string root = withoutTrailingSlash(favoritesPath);
    const std::string rootName = storedFromFavoritesName(lastComponent(root));
    // The temporaries of a batch wait on disk for one sync; a bound keeps a huge
    // catalogue from holding that many at once.
    constexpr std::size_t kBatchFiles = 50000;
    FileBatch batch;
    std::size_t done = 0;
    // While a batch is put in place; a stop asked for then is seen at the next link.
    auto keepPainting = [&] {
        if (progress) progress(done, count.links);
    };
    // The links not written, by their place in the catalogue.
    std::vector<std::pair<std::size_t, NotWritten>> missing;
    auto notWritten = [&missing](std::size_t order, const Section& s, std::string_view line,
                                 std::string reason, bool wholeFolder = false) {
        missing.emplace_back(
            order, NotWritten{std::string(s.name()), std::string(field(line, 2)),
                              std::string(field(line, 1)), std::move(reason), wholeFolder});
    };
    // Every link added to the batch, and for each shortcut path the last one added: a
    // later link of the same name replaces the file, and a file that cannot be put in
    // place costs the link written there last.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Added {
        const Section* section;
        std::string_view line;
        std::size_t order;
        std::size_t previous;  // the link added before it under the same path, or kNone
    };
    std::vector<Added> added;
    std::unordered_map<std::string, std::size_t> lastAt;
    auto commit = [&] {
        std::vector<FileBatch::Failure> failed;
        batch.commit(keepPainting, &failed);
        for (const FileBatch::Failure& f : failed) {
            const Added& a = added[lastAt.at(f.path)];
            notWritten(a.order, *a.section, a.line, f.reason);
        }
    };

    for (const Section& s : sections) {
        if (count.stopped) break;
        std::string_view name = s.name();
        std::string target;
        std::string folderError;
        if (name == rootName) {
            target = root;
        } else {
            const std::string folder = favoritesFileName(name);
            target = root;
            target += '/';
            target += folder;
            if (folder.empty()) {
                folderError = "the section has no name to give its folder";
            } else if (::mkdir(target.c_str(), 0777) == 0) {
                // A new folder is made durable with its files.
                batch.syncFolder(root);
            } else if (errno != EEXIST) {
                folderError = "Cannot create folder " + target + ": " + std::strerror(errno);
            }
        }
        struct stat st;
        if (folderError.empty() && (::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            folderError = "Cannot create folder " + target + ": " + std::strerror(ENOTDIR);
        if (folderError.empty() && ::access(target.c_str(), W_OK | X_OK) != 0)
            folderError = "Cannot write into folder " + target + ": " + std::strerror(errno);
        for (std::string_view line : s.links) {
            if (progress && !progress(done, count.links)) {
                count.stopped = true;
                break;
            }
            const std::size_t order = done++;
            if (!folderError.empty()) {
                notWritten(order, s, line, folderError, true);
                continue;
            }
            // An empty title gives the file ".url", which stays in the folder.
            const std::string path = target + "/" + favoritesFileName(field(line, 2)) + ".url";
            std::string why;
            if (!batch.add(path, shortcutText(shortcutAddress(field(line, 1))), &why)) {
                notWritten(order, s, line, why);
                continue;
            }
            auto [last, fresh] = lastAt.try_emplace(path, added.size());
            added.push_back({&s, line, order, fresh ? kNone : last->second});
            last->second = added.size() - 1;
            if (batch.size() >= kBatchFiles) commit();
        }
    }
    commit();
    // The same shortcut twice loses nothing; another address under the same name does.
    for (const auto& [path, at] : lastAt) {
        const std::string_view address = field(added[at].line, 1);
        for (std::size_t i = added[at].previous; i != kNone; i = added[i].previous)
            if (field(added[i].line, 1) != address)
                notWritten(added[i].order, *added[i].section, added[i].line,
                           "the link " + std::string(address) +
                               " of the same name in the same folder replaced it");
    }
    std::stable_sort(missing.begin(), missing.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each link named once, by the first reason found for it.
    for (std::size_t i = 0; i < missing.size(); ++i)
        if (i == 0 || missing[i].first != missing[i - 1].first)
            count.notWritten.push_back(std::move(missing[i].second));
    count.written = done - count.notWritten.size();
    if (progress && !count.stopped) progress(count.links, count.links);
    return count;
}

std::string notWrittenReport(const ExportCount& count, const std::string& favoritesPath,
                             std::size_t limit) {
    const std::vector<NotWritten>& all = count.notWritten;
    if (all.empty()) return {};
    auto shown = [](std::string_view stored) {
        return utf8FromStored(unescapeOutsideText(stored), TextUnit::Field);
    };
    std::string out = std::to_string(all.size()) + " of " + std::to_string(count.links) +
                      (count.links == 1 ? " link was" : " links were") +
                      " not written to the Favorites folder " + favoritesPath + ":";
    std::size_t lines = 0;
    for (std::size_t i = 0; i < all.size();) {
        const NotWritten& n = all[i];
        // A folder that could not be used costs all the links of its section at once.
        std::size_t same = 1;
        if (n.wholeFolder)
            while (i + same < all.size() && all[i + same].wholeFolder &&
                   all[i + same].section == n.section && all[i + same].reason == n.reason)
                ++same;
        if (lines == limit) {
            out += "\nand " + std::to_string(all.size() - i) + " more.";
            break;
        }
        ++lines;
        out += "\nSection \"" + shown(n.section) + "\", ";
        if (n.wholeFolder)
            out += same == 1 ? "its link" : "all its " + std::to_string(same) + " links";
        else
            out += "\"" + shown(n.title) + "\" (" + shortcutAddress(n.address) + ")";
        out += ": " + n.reason;
        i += same;
    }
    return out;
}

bool ExportFavorites(const RegistryStore& reg, const CatalogueDocument& doc) {
    std::string path = favoritesFolder(reg);
    if (path.empty()) return false;
    ExportFavorites(path, doc);
    return true;
}

}  // namespace mirel
