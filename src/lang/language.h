#pragma once
// Language files: INI-style *.lng files in the program folder with the sections
// "Translations" (property path = text) and "Messages" (key = text).
#include <string>

namespace mirel {

class Language {
public:
    const std::string& languageFile() const { return file_; }
    void setLanguageFile(const std::string& path) { file_ = path; }

    // The "Messages" value for the key in the current file; the key itself when there
    // is none. The file is read anew for every lookup.
    std::string MessageText(const std::string& key) const;
    // The "Translations" value for a property path, "~" already turned into a tab;
    // empty when there is none.
    std::string translation(const std::string& path) const;

private:
    std::string file_;
};

}  // namespace mirel
