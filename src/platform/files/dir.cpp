#include "platform/files/dir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <utility>

namespace mirel {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// "*" and "?" against the whole name; backtracks to the last "*" only, so the
// cost stays at name length times mask length.
bool wildMatch(std::string_view name, std::string_view mask) {
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || lowerAscii(mask[m]) == lowerAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

bool matchMask(std::string_view name, std::string_view mask) {
    if (wildMatch(name, mask)) return true;
    // As on Windows, a mask ending in ".*" also takes names without that extension:
    // "*.*" matches every name, "readme.*" matches "readme".
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
        return wildMatch(name, mask.substr(0, mask.size() - 2));
    return false;
}

std::vector<DirEntry> listDir(const std::string& folder) {
    std::vector<DirEntry> out;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return out;
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        DirEntry entry{std::string(name), e->d_type == DT_DIR};
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            // A link to a folder lists as a folder, as the shell shows it.
            struct stat st;
            entry.isDir = ::stat((prefix + entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    return out;
}

std::vector<std::string> listMatching(const std::string& folder, std::string_view mask) {
    std::vector<std::string> out;
    for (auto& e : listDir(folder))
        if (matchMask(e.name, mask)) out.push_back(std::move(e.name));
    return out;
}

namespace {

using Visited = std::set<std::pair<dev_t, ino_t>>;

void collect(const std::string& folder, std::string_view mask, std::vector<std::string>& out,
             bool descend, Visited& visited) {
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (descend) {
        // A folder reached twice through links would make the walk endless.
        struct stat st;
        if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return;
        if (!visited.insert({st.st_dev, st.st_ino}).second) return;
    }
    for (const DirEntry& e : listDir(folder)) {
        if (e.isDir && descend) {
            // Subfolders whose names begin with a point are not searched.
            if (e.name.front() != '.') collect(prefix + e.name, mask, out, true, visited);
        } else if (matchMask(e.name, mask)) {
            out.push_back(prefix + e.name);
        }
    }
}

}  // namespace

// The folder the caller names is searched wherever it lies, also under a folder
// whose name begins with a point (~/.local/...): only what lies below it is skipped.
void collectFiles(const std::string& folder, std::string_view mask, std::vector<std::string>& out,
                  bool descend) {
    Visited visited;
    collect(folder, mask, out, descend, visited);
}

}  // namespace mirel
