#pragma once
// The files supplied with the program (the language files, the help page, the
// browser's pages, a first style sheet) put into a program folder: written where
// missing, and brought up to date after an upgrade where the user has not changed
// them. A record in the folder keeps a fingerprint of what was last put there, so a
// copy that differs from it is the user's and stays as it is.
#include <string>
#include <vector>

namespace mirel {

// The record's name in the program folder.
inline constexpr const char* kSuppliedRecordName = ".mirel.supplied";

struct SuppliedFile {
    std::string name;   // in the folder, compared without regard to ASCII case
    std::string bytes;  // what the program supplies now
    // Brought up to date when unchanged; false for the user's own files from the
    // start (the style sheet, the catalogue), which are only written when missing.
    bool refreshed = true;
};

// Writes or refreshes each file as said above and records what was written. Returns
// the names written. Throws Error when a file or the record cannot be written.
std::vector<std::string> supplyFiles(const std::string& folder,
                                     const std::vector<SuppliedFile>& files);

// A fingerprint of the bytes (64-bit FNV-1a, in hex): enough to tell an edit, not a
// guard against anyone.
std::string fingerprint(const std::string& bytes);

}  // namespace mirel
