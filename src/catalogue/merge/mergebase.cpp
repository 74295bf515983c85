#include "catalogue/merge/mergebase.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdio>

#include "platform/error.h"
#include "platform/files/contenthash.h"
#include "platform/files/filestamp.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"

namespace mirel {

namespace {

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

std::string realFolder(const std::string& folder) {
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real)) return real;
    return folder;
}

}  // namespace

std::string baseFolderKey(const std::string& programFolder) {
    const std::string path = realFolder(programFolder);
    std::string key;
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.') {
            key += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            key += buf;
        }
    }
    // A name may hold 255 bytes: a long path keeps its end, where the folders differ
    // most, and gains a hash of all of it.
    if (key.size() > 200)
        key =
            key.substr(key.size() - 160) + "-" + hex(hashBytes(path, 1)) + hex(hashBytes(path, 2));
    return key;
}

MergeBase::MergeBase(const std::string& cataloguePath)
    : folder_(stateHome() + "/mirel/bases/" + baseFolderKey(folderOf(cataloguePath)) + "/"),
      name_(fileNameOf(cataloguePath)) {}

void MergeBase::recordRead(std::string_view bytes, std::optional<std::uint64_t> hash) {
    record(".read", bytes, hash);
}

void MergeBase::recordWritten(std::string_view bytes, std::optional<std::uint64_t> hash) {
    record(".written", bytes, hash);
}

void MergeBase::record(const char* slot, std::string_view bytes,
                       std::optional<std::uint64_t> known) {
    makeFolders(folder_.substr(0, folder_.size() - 1));
    const std::string target = folder_ + name_ + slot;
    const std::string hash = hex(known ? *known : hashBytes(bytes));
    // Unchanged: nothing to write (the hash file's time still says when it was kept).
    if (fileExists(target) && fileExists(target + ".hash")) {
        try {
            if (readFileBytes(target + ".hash") == hash && statFile(target).size == bytes.size()) {
                // Only its time changes: the bytes need no new copy on the disk.
                if (!touchFile(target + ".hash")) replaceFile(target + ".hash", hash);
                return;
            }
        } catch (const Error&) {
        }
    }
    // The hash first: should the version fail, the old one no longer matches it and
    // counts as none, never as the wrong base. A copy, not a link: a writer that writes
    // into the catalogue in place (cp) would change a linked version with it.
    replaceFile(target + ".hash", hash);
    replaceFile(target, bytes);
}

std::optional<MergeBase::Version> MergeBase::version(const char* slot) const {
    const std::string target = folder_ + name_ + slot;
    try {
        if (!fileExists(target)) return std::nullopt;
        Version v;
        v.bytes = readFileBytes(target);
        const FileStamp hashStamp = statFile(target + ".hash");
        if (readFileBytes(target + ".hash") != hex(hashBytes(v.bytes))) return std::nullopt;
        v.stamp = hashStamp.mtimeNs;
        return v;
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<std::string> MergeBase::forFile(bool ownWriteLost) const {
    std::optional<Version> read = version(".read");
    std::optional<Version> written = ownWriteLost ? std::nullopt : version(".written");
    if (read && (!written || read->stamp > written->stamp)) return std::move(read->bytes);
    if (written) return std::move(written->bytes);
    return std::nullopt;
}

std::optional<std::string> MergeBase::forCopy(std::string_view ours, std::string_view copy) const {
    if (std::optional<Version> read = version(".read")) return std::move(read->bytes);
    std::optional<Version> written = version(".written");
    if (written && written->bytes != ours && written->bytes != copy)
        return std::move(written->bytes);
    return std::nullopt;
}

bool MergeBase::holds(const char* slot, std::uint64_t hash, std::size_t size) const {
    const std::string target = folder_ + name_ + slot;
    try {
        return fileExists(target) && statFile(target).size == size &&
               readFileBytes(target + ".hash") == hex(hash);
    } catch (const Error&) {
        return false;
    }
}

bool MergeBase::isOwnWrite(std::string_view bytes) const {
    const std::optional<Version> written = version(".written");
    return written && written->bytes == bytes;
}

}  // namespace mirel
