#pragma once
// Profile (INI) files with the rules of the Windows private-profile functions:
// sections and keys compared without regard to ASCII case; spaces and tabs around
// a key, a value and a section name inside its brackets dropped; one matching pair
// of double or single quotes around a value removed; lines starting with ";" are
// comments, lines without "=" are no keys; the first matching key wins; at most
// 1023 characters are read; CR, LF and CR LF files alike.
#include <string>
#include <utility>
#include <vector>

namespace mirel {

class Profile {
public:
    static constexpr std::size_t kMaxValue = 1023;

    explicit Profile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // The default for a missing file, section or key. The file is read anew each time.
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    // Every key of the first section of that name with its value (as readString gives
    // it), in file order, the first of equal keys only; the file is read once.
    std::vector<std::pair<std::string, std::string>> readSection(const std::string& section) const;

    // Creates the file and the section when needed, replaces the key's value in place
    // or appends the key at the end of its section (after its last key line); every
    // other byte stays, and new lines take the file's line ends (CR LF for a new file).
    // The file is replaced safely. Throws Error "Cannot create file <path>: <why>", also for
    // a section, key or value that cannot be stored on one line (a line break, "]" in
    // a section name, "=" in a key): the file is then left as it was.
    void writeString(const std::string& section, const std::string& key,
                     const std::string& value) const;

private:
    std::string path_;
};

}  // namespace mirel
