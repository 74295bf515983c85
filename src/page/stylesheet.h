#pragma once
// Style sheet files and the colour code at the caret.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// Names of the *.css files of the folder, sorted without regard to case.
std::vector<std::string> listStyleSheets(const std::string& folder);

// The hex run around a caret: the span [begin, end) of the line to replace.
struct HexRun {
    std::size_t begin = 0, end = 0;
    bool empty() const { return begin == end; }
};
// The pivot is the character after the caret at `column`; see the colour command.
HexRun hexRunAt(std::string_view line, std::size_t column);

struct Rgb {
    int r = 0, g = 0, b = 0;
};
// The colour a run (or a code without its "#") opens on: characters 5-6, then 3-4,
// then 1-2 read as one hexadecimal number; lowest byte red, next green, then blue.
Rgb colourFromHex(std::string_view digits);
// "RRGGBB", upper case.
std::string hexFromColour(const Rgb& c);

}  // namespace mirel
