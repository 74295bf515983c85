/*
 * Recognises the copies that sync clients leave by file name alone, lists them, judges whether
 * bytes have the outline of a catalogue, and files a merged copy away. The name test strips the
 * catalogue's stem and extension from both ends and judges only the middle that is left; the
 * folder listing runs this test on each entry that is not a folder. The host name comes in as an
 * argument, and an empty one switches the host rule off. Moving creates the target folder first
 * and then tries numbered names until one is free.
 */
#include "catalogue/merge/conflictcopies.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/error.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// `s` starts with `n` digits.
bool digits(std::string_view s, std::size_t n) {
    if (s.size() < n) return false;
    return std::all_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), isDigit);
}

bool hasNoCase(std::string_view s, std::string_view part) {
    if (part.size() > s.size()) return false;
    for (std::size_t i = 0; i + part.size() <= s.size(); ++i)
        if (equalsAsciiNoCase(s.substr(i, part.size()), part)) return true;
    return false;
}

// "YYYYMMDD-HHMMSS" and what follows it.
bool stamp(std::string_view& s) {
    // Checks the shape only, so "99999999-999999" passes. The length is tested before s[8] and
    // substr(9) are reached, and on failure `s` is left as it was.
    if (!digits(s, 8) || s.size() < 15 || s[8] != '-' || !digits(s.substr(9), 6)) return false;
    s.remove_prefix(15);
    return true;
}

}  // namespace

bool isConflictCopyName(std::string_view name, std::string_view catalogueName,
                        std::string_view host) {
    // Without a dot, rfind gives npos: the stem is then the whole name and the extension is empty.
    const std::size_t dot = catalogueName.rfind('.');
    const std::string_view stem = catalogueName.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : catalogueName.substr(dot);
    // A name of equal length could only be the catalogue itself. Being longer also means that stem
    // and extension cannot overlap and that the middle holds at least one character.
    if (name.size() <= stem.size() + ext.size()) return false;
    if (!equalsAsciiNoCase(name.substr(0, stem.size()), stem) ||
        !equalsAsciiNoCase(name.substr(name.size() - ext.size()), ext))
        return false;
    // For "main.tex" and "main-HOST-2.tex" this leaves "-HOST-2".
    std::string_view mid = name.substr(stem.size(), name.size() - stem.size() - ext.size());
    constexpr std::string_view kSyncthing = ".sync-conflict-";
    if (mid.size() > kSyncthing.size() &&
        equalsAsciiNoCase(mid.substr(0, kSyncthing.size()), kSyncthing)) {
        mid.remove_prefix(kSyncthing.size());
        if (!stamp(mid)) return false;
        if (mid.empty()) return true;
        // The device part is a dash and seven letters or digits, as in "-ABCDEFG".
        return mid.size() == 8 && mid[0] == '-' && std::all_of(mid.begin() + 1, mid.end(), isAlnum);
    }
    constexpr std::string_view kOldCloud = "_conflict-";
    if (mid.size() > kOldCloud.size() &&
        equalsAsciiNoCase(mid.substr(0, kOldCloud.size()), kOldCloud)) {
        mid.remove_prefix(kOldCloud.size());
        return stamp(mid) && mid.empty();
    }
    // The phrase may stand anywhere between the brackets, so a name before it or a date after it
    // makes no difference.
    if (mid.size() > 3 && mid.substr(0, 2) == " (" && mid.back() == ')')
        return hasNoCase(mid, "conflicted copy");
    // With an empty host the comparison would hold for anything after a dash, and "main-.tex"
    // would count as a copy. For "-HOST-2" the rest after the host is "-2": a dash and at least
    // one digit.
    if (!host.empty() && mid.size() > host.size() && mid[0] == '-' &&
        equalsAsciiNoCase(mid.substr(1, host.size()), host)) {
        mid.remove_prefix(1 + host.size());
        if (mid.empty()) return true;
        return mid.size() > 1 && mid[0] == '-' && std::all_of(mid.begin() + 1, mid.end(), isDigit);
    }
    return false;
}

std::vector<std::string> findConflictCopies(const std::string& cataloguePath,
                                            const std::string& host) {
    const std::string folder = folderOf(cataloguePath);
    const std::string name = fileNameOf(cataloguePath);
    std::vector<std::string> out;
    // An empty folder is listed as "./", but the results keep the empty prefix, so they are
    // relative in the same way as the catalogue's path.
    for (const DirEntry& e : listDir(folder.empty() ? "./" : folder))
        if (!e.isDir && isConflictCopyName(e.name, name, host)) out.push_back(folder + e.name);
    std::sort(out.begin(), out.end());
    return out;
}

std::string thisHostName() {
    // Zeroed, and one byte longer than the size passed on, so the name ends in a NUL even when the
    // call cuts it short without writing one.
    char buf[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string host(buf);
    const std::size_t dot = host.find('.');
    if (dot != std::string::npos) host.resize(dot);
    return host;
}

bool looksLikeCatalogue(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (std::memchr(bytes.data(), '\0', bytes.size())) return false;
    if (bytes[0] == '[') return true;
    // A header counts only directly after a CR or an LF. The search moves on one character at a
    // time, so in CR LF the step at the LF is the one that sees the '['.
    for (std::size_t i = bytes.find_first_of("\r\n"); i != std::string_view::npos;
         i = bytes.find_first_of("\r\n", i + 1))
        if (i + 1 < bytes.size() && bytes[i + 1] == '[') return true;
    return false;
}

std::string mergedFolderFor(const std::string& cataloguePath) {
    return folderOf(cataloguePath) + "merged/";
}

std::string moveToMerged(const std::string& cataloguePath, const std::string& copyPath) {
    const std::string folder = mergedFolderFor(cataloguePath);
    makeFolders(folder.substr(0, folder.size() - 1));
    const std::string name = fileNameOf(copyPath);
    const std::size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot),
                      ext = dot == std::string::npos ? "" : name.substr(dot);
    // The first try uses the plain name, the second "main-HOST (2).tex", and so on up to 999.
    for (int n = 1; n < 1000; ++n) {
        std::string target = folder;
        if (n == 1) {
            target += name;
        } else {
            target += stem;
            target += " (" + std::to_string(n) + ")";
            target += ext;
        }
        // A link and an unlink rather than a rename: a name taken meanwhile is never
        // written over.
        if (::link(copyPath.c_str(), target.c_str()) == 0) {
            ::unlink(copyPath.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: the name is free as far as anyone knows.
        struct stat st;
        // A rename would replace an existing target, so a name that is found here is passed over
        // first.
        if (::stat(target.c_str(), &st) == 0) continue;
        if (::rename(copyPath.c_str(), target.c_str()) == 0) return target;
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): it ends the loop
        throw Error("Cannot move " + copyPath + " to " + target + ": " + std::strerror(errno));
    }
    throw Error("Cannot move " + copyPath + " into " + folder + ": too many copies of that name");
}

}  // namespace mirel
