#include "page/stylerule.h"

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "platform/error.h"
#include "platform/text.h"

namespace mirel {

namespace {

void declare(std::string& out, std::string_view property, std::string_view value) {
    const std::string_view v = spaceTrim(value);
    if (v.empty()) return;
    out.append(property).append(":").append(v).append("; ");
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::size_t checkedIndex(const CatalogueDocument& doc, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc.styleNames().size() ||
        static_cast<std::size_t>(index) >= doc.sections().size())
        throw listIndexError(index);
    return static_cast<std::size_t>(index);
}

}  // namespace

std::string composeRuleBody(const StyleFields& f) {
    std::string d;
    declare(d, "font-family", f.ff);
    declare(d, "font-style", f.fs);
    declare(d, "font-weight", f.fw);
    declare(d, "font-size", f.fz);
    if (f.fz1 != 0) d += "font-size:" + std::to_string(f.fz1) + "; ";

    static constexpr const char* kDecorations[5] = {" none ", " underline ", " overline ",
                                                    " line-through ", " blink "};
    bool anyDecoration = false;
    for (bool on : f.decoration) anyDecoration = anyDecoration || on;
    if (anyDecoration) {
        d += "text-decoration:";
        for (std::size_t i = 0; i < f.decoration.size(); ++i)
            if (f.decoration[i]) d += kDecorations[i];
        d += ";";
    }

    declare(d, "vertical-align", f.va);
    declare(d, "text-align", f.ta);
    declare(d, "text-transform", f.tt);
    declare(d, "letter-spacing", f.ls);
    declare(d, "color", f.color);
    declare(d, "background-color", f.bgcolor);
    declare(d, "background-image", f.bgimage);
    declare(d, "width", f.width);
    declare(d, "height", f.height);

    declare(d, "border-top-width", f.b1);
    declare(d, "border-left-width", f.b2);
    declare(d, "border-right-width", f.b3);
    declare(d, "border-bottom-width", f.b4);
    declare(d, "border-style", f.bs);

    // A colour field of spaces counts as empty, as every other field does; a blank
    // colour in the list would make the declaration invalid.
    const std::string_view top = spaceTrim(f.b11), right = spaceTrim(f.b31),
                           bottom = spaceTrim(f.b41), left = spaceTrim(f.b21);
    if (!top.empty() || !right.empty() || !bottom.empty() || !left.empty()) {
        auto or_black = [](std::string_view c) {
            return c.empty() ? std::string_view("black") : c;
        };
        d.append("border-color:")
            .append(or_black(top))
            .append(" ")
            .append(or_black(right))
            .append(" ")
            .append(or_black(bottom))
            .append(" ")
            .append(or_black(left))
            .append("; ");
    }

    declare(d, "margin-top", f.m1);
    declare(d, "margin-left", f.m2);
    declare(d, "margin-right", f.m3);
    declare(d, "margin-bottom", f.m4);
    declare(d, "padding-top", f.p1);
    declare(d, "padding-left", f.p2);
    declare(d, "padding-right", f.p3);
    declare(d, "padding-bottom", f.p4);
    return "{" + d + "}";
}

Rgb colourFromCode(std::string_view code) {
    std::string_view digits = code.substr(code.empty() ? 0 : 1, 6);
    // CSS shorthand: "#3A7" is #33AA77.
    std::string doubled;
    if (code.size() == 4 && isHex(digits[0]) && isHex(digits[1]) && isHex(digits[2])) {
        for (char c : digits) doubled.append(2, c);
        digits = doubled;
    }
    auto pair = [&](std::size_t from) {
        return from < digits.size() ? digits.substr(from, 2) : std::string_view();
    };
    std::string reordered;
    reordered.append(pair(4)).append(pair(2)).append(pair(0));
    bool valid = !reordered.empty();
    for (char c : reordered) valid = valid && isHex(c);
    if (!valid) throw notAnInteger("$" + reordered);
    return colourFromHex(digits);
}

std::string codeFromColour(const Rgb& c) { return "#" + hexFromColour(c); }

std::string entryWithStyle(std::string_view shownName, std::string_view style) {
    std::string entry(shownName);
    entry += '|';
    entry += style;
    return entry;
}

std::string_view individualStyle(const CatalogueDocument& doc, int index) {
    return doc.styleNames()[checkedIndex(doc, index)];
}

void setIndividualStyle(CatalogueDocument& doc, int index, const std::string& style) {
    const std::size_t i = checkedIndex(doc, index);
    doc.catalogue().setEntry(i, entryWithStyle(doc.sectionNames()[i], style));
    doc.setStyleName(i, style);
}

}  // namespace mirel
