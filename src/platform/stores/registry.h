#pragma once
// The per-user registry store: the keys and values the program keeps under
// HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, in one ".reg" export file
// ($XDG_CONFIG_HOME/mirel/registry.reg, default ~/.config/mirel/registry.reg).
//
// File layout: "Windows Registry Editor Version 5.00", an empty line, then one block
// per key: "[HKEY_CURRENT_USER\Key\Sub]", its values and an empty line. Values are
// "Name"="text" (backslash and double quote escaped with a backslash), @="text" for
// the unnamed default value, and "Name"=dword:0000002a. Every key on the way to a key
// has its own block, as in an export. Lines end in CR LF; CR, LF and CR LF are read
// alike; a UTF-8 byte order mark is allowed; lines starting with ";" are comments and
// are not kept.
//
// The file is UTF-8 whatever the program's code page: one store serves every program
// folder, and each folder's settings may name another code page. The API takes and
// gives code-page bytes (CodePage::active()) like the rest of the program; a character
// the code page cannot hold reads back as "?". Paths go through the UTF-8 calls.
//
// Key names and value names are compared without regard to case (Unicode case
// folding) and keep the case they were created with. A key path may start with "\".
//
// Every call reads the file anew and every change replaces it whole (temporary file
// and rename), so running instances see each other's writes. A file that does not
// parse is never rewritten: every call throws an Error naming the file and the line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace mirel {

enum class Hive { CurrentUser, ClassesRoot };

class RegistryStore {
public:
    // The store at defaultPath(), taken when the object is made.
    RegistryStore();
    explicit RegistryStore(std::string path);

    // $XDG_CONFIG_HOME/mirel/registry.reg; ~/.config when XDG_CONFIG_HOME is unset,
    // empty or relative.
    static std::string defaultPath();
    const std::string& path() const { return path_; }

    // Whether the key exists; never creates it (a missing store file has no keys).
    bool openKey(Hive hive, std::string_view key) const;
    // Creates the key and every missing key above it. Throws "Failed to create key %s"
    // for a name the store cannot hold (an empty part, a control character) or when
    // the file cannot be written.
    void createKey(Hive hive, std::string_view key);

    // nullopt when the key or the value is missing; an empty name is the default
    // value. A value of the other type throws "Invalid data type for '%s'".
    std::optional<std::string> readString(Hive hive, std::string_view key,
                                          std::string_view name) const;
    std::optional<std::uint32_t> readDword(Hive hive, std::string_view key,
                                           std::string_view name) const;

    // Create the key as needed and set the value (replacing one of either type).
    // Throws "Failed to create key %s" as createKey does, and "Failed to set data for
    // '%s'" for a name or text holding CR, LF or NUL, or when the file cannot be
    // written.
    void writeString(Hive hive, std::string_view key, std::string_view name,
                     std::string_view value);
    void writeDword(Hive hive, std::string_view key, std::string_view name, std::uint32_t value);

    // The same for a value whose text is a file-system path: it is kept as the file's
    // UTF-8 bytes, not through the code page, so any path the file can hold comes back
    // exactly. writeUtf8String throws "Failed to set data for '%s'" for text that is
    // not UTF-8 or holds CR, LF or NUL.
    std::optional<std::string> readUtf8String(Hive hive, std::string_view key,
                                              std::string_view name) const;
    void writeUtf8String(Hive hive, std::string_view key, std::string_view name,
                         std::string_view utf8);

    // Remove a key with everything below it / one value; false when it is missing
    // (the file is then left alone). A hive itself cannot be deleted.
    bool deleteKey(Hive hive, std::string_view key);
    bool deleteValue(Hive hive, std::string_view key, std::string_view name);

    static Error failedToCreateKey(std::string_view key);
    static Error failedToSetData(std::string_view name);

private:
    std::string path_;
};

}  // namespace mirel
