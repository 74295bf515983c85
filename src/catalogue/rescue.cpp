#include "catalogue/rescue.h"

#include <algorithm>

#include "catalogue/catalogue_file.h"
#include "platform/files/dir.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"

namespace mirel {

namespace {

constexpr std::string_view kSuffix = ".rescue";

// "<file>.rescue" is number 1, "<file>.rescueN" number N; 0 for any other name.
unsigned rescueNumber(std::string_view name, std::string_view catalogueName) {
    if (name.size() <= catalogueName.size() ||
        name.substr(0, catalogueName.size()) != catalogueName)
        return 0;
    std::string_view rest = name.substr(catalogueName.size());
    if (rest.substr(0, kSuffix.size()) != kSuffix) return 0;
    rest.remove_prefix(kSuffix.size());
    if (rest.empty()) return 1;
    if (rest.size() > 6 || rest.front() == '0') return 0;
    unsigned n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n >= 2 ? n : 0;
}

}  // namespace

std::string writeRescue(const std::string& cataloguePath, const Catalogue& cat) {
    std::string path = cataloguePath + std::string(kSuffix);
    for (unsigned n = 2; fileExists(path) || directoryExists(path); ++n)
        path = cataloguePath + std::string(kSuffix) + std::to_string(n);
    writeCatalogue(path, cat);
    return path;
}

std::vector<std::string> rescueFiles(const std::string& cataloguePath) {
    const std::string folder = folderOf(cataloguePath);
    const std::string name = fileNameOf(cataloguePath);
    std::vector<std::pair<unsigned, std::string>> found;
    for (const DirEntry& e : listDir(folder))
        if (const unsigned n = rescueNumber(e.name, name); n && !e.isDir)
            found.emplace_back(n, folder + e.name);
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

std::string rescueNotice(const std::string& cataloguePath,
                         const std::vector<std::string>& rescues) {
    std::string text = "The catalogue could not be saved to " + cataloguePath +
                       " when an earlier session ended. What it held then was kept as:";
    for (const std::string& r : rescues) text += "\n" + r;
    text +=
        "\n\nTo go on with it, type its file name in the catalogue field of the Config page, "
        "or, with the program closed, rename it to " +
        fileNameOf(cataloguePath) + ". Delete it once it is no longer needed.";
    return text;
}

}  // namespace mirel
