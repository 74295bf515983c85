#pragma once
// The versions of a catalogue file that a merge starts from, kept outside the program
// folder, which a sync client or git may carry to other machines:
// $XDG_STATE_HOME/mirel/bases/<the program folder's path, escaped>/, one folder per
// program folder, so two folders never share one. Two versions of each catalogue file:
//   <name>.read     the last version this machine read from the file
//   <name>.written  the last version it wrote to it
// each with a ".hash" of its content beside it. A version that no longer matches its
// hash (a writer changed the file in place) counts as none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

class MergeBase {
public:
    explicit MergeBase(const std::string& cataloguePath);

    // The folder of this program folder's versions, ending in "/".
    const std::string& folder() const { return folder_; }

    // The file was just read (or written) and held these bytes; nothing is
    // written when the version kept holds them already. `hash` is hashBytes(bytes),
    // when the caller has it. Throws Error.
    void recordRead(std::string_view bytes, std::optional<std::uint64_t> hash = std::nullopt);
    void recordWritten(std::string_view bytes, std::optional<std::uint64_t> hash = std::nullopt);

    // For the catalogue file changed by another writer: the last version read or
    // written, whichever came later. With `ownWriteLost` (a sync client turned the
    // version this machine wrote into a conflict copy, so it never reached the other
    // side) the last version read. None when none is kept.
    std::optional<std::string> forFile(bool ownWriteLost = false) const;
    // For a conflict copy: the last version read, which both sides are likeliest to
    // have started from (the version this machine wrote is most often one of the two
    // sides itself); else the one written, unless it is one of the sides.
    std::optional<std::string> forCopy(std::string_view ours, std::string_view copy) const;
    // Whether the version in `slot` (".read", ".written") has this hash and size.
    bool holds(const char* slot, std::uint64_t hash, std::size_t size) const;
    // Whether `bytes` are the version this machine last wrote.
    bool isOwnWrite(std::string_view bytes) const;

private:
    struct Version {
        std::string bytes;
        long long stamp = 0;  // when it was kept
    };
    void record(const char* slot, std::string_view bytes, std::optional<std::uint64_t> known);
    std::optional<Version> version(const char* slot) const;

    std::string folder_;
    std::string name_;  // the catalogue file's name
};

// The folder name that stands for a program folder: its real path with every byte
// other than a letter, a digit, "-", "_" or "." written as "%XX"; a long one is cut and
// ends in a hash of the whole path.
std::string baseFolderKey(const std::string& programFolder);

}  // namespace mirel
