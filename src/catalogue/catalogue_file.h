#pragma once
// The catalogue file's layout and grammar, and the legacy two-level catalogue.
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace mirel {

// The maintainer's home page, the only link of the default catalogue.
inline constexpr const char* kHomePageAddress = "https://mirel.example.org/";

// Fills `cat` (already empty) from the lines of a catalogue file; the lines are moved
// into their sections.
void parseCatalogue(std::vector<std::string>&& lines, Catalogue& cat);
inline void parseCatalogue(const std::vector<std::string>& lines, Catalogue& cat) {
    parseCatalogue(std::vector<std::string>(lines), cat);
}
// For each section: "[" entry "]", its links, "" (preamble lines first).
std::vector<std::string> formatCatalogue(const Catalogue& cat);
// Writes formatCatalogue's lines (CR LF after each) as a safe replace of `path`.
void writeCatalogue(const std::string& path, const Catalogue& cat);

// The two lines of the default catalogue: "[Main]", home page + "|Home".
std::vector<std::string> defaultCatalogueLines();

// Converts "main.txt" with its section link files in `folder` into "Main.tex",
// deleting the inputs. Does nothing when "main.txt" is missing or no section link
// file exists. Throws Error on a file error.
void convertFromOld(const std::string& folder);

}  // namespace mirel
