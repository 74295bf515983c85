#pragma once
// The Edit style dialog's fields as a CSS rule body, the colour codes of its colour
// fields, and the entry text that an individual style gives a section.
#include <array>
#include <string>
#include <string_view>

#include "page/stylesheet.h"

namespace mirel {

class CatalogueDocument;

// The fields of the Edit style dialog, named as its controls.
struct StyleFields {
    std::string ff, fs, fw, fz;
    int fz1 = 0;  // a second, unit-less font size; 0 for none
    // c1..c5: none, underline, overline, strike (line-through), blink
    std::array<bool, 5> decoration{};
    std::string va, ta, tt, ls, color, bgcolor, bgimage, width, height;
    std::string b1, b2, b3, b4;      // border widths: top, left, right, bottom
    std::string b11, b21, b31, b41;  // border colours: top, left, right, bottom
    std::string bs;
    std::string m1, m2, m3, m4;  // margins: top, left, right, bottom
    std::string p1, p2, p3, p4;  // paddings: top, left, right, bottom
};

// "{" declarations "}" in the dialog's order; every field empty gives "{}".
std::string composeRuleBody(const StyleFields& f);

// The colour a colour field's text opens the colour dialog on. "#" and three digits
// is CSS shorthand ("#3A7" is #33AA77). Otherwise characters 6-7, 4-5 and 2-3 of the
// text (as far as it reaches) are read as one hexadecimal number: lowest byte red,
// then green, then blue, so "#12345" gives 0x12, 0x34, 5. Throws Error
// "'$<digits>' is not a valid integer value" when there are no digits or a
// character is no hexadecimal digit ("#", "#red"). `code` begins with "#".
Rgb colourFromCode(std::string_view code);
// "#RRGGBB", upper case.
std::string codeFromColour(const Rgb& c);

// A section's entry text with an individual style: the name shown in the section
// list, "|" and the style as typed ("News|news", "News|" for none).
std::string entryWithStyle(std::string_view shownName, std::string_view style);

// The individual style name of section `index`; Error "List index out of bounds (n)"
// when there is no such section (-1: none selected).
std::string_view individualStyle(const CatalogueDocument& doc, int index);
// Gives section `index` the style: its style-name item and its entry text change in
// memory; any field after a second "|" is dropped. Same error, nothing changed.
void setIndividualStyle(CatalogueDocument& doc, int index, const std::string& style);

}  // namespace mirel
