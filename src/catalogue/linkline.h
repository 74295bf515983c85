#pragma once
// One link line, "address|title|description": its fields as the grid and the page read
// them, the line the grid writes for three cells, and the links of an address.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace mirel {

class Catalogue;

// Address, title and description of a link line as the grid shows them: a run of "|"
// separates two fields, and a line of spaces or a lone "|" has none.
struct LinkFields {
    std::string_view address, title, description;
    bool operator==(const LinkFields&) const = default;
};
LinkFields splitLink(std::string_view line);

// The line the grid gives for three cells, appended to `out`: "address|title", then
// "|description" only when the description holds more than blanks.
void appendLink(std::string& out, std::string_view address, std::string_view title,
                std::string_view description);
std::string joinLink(std::string_view address, std::string_view title,
                     std::string_view description);
// Whether joining `fields` gives `line` itself, byte for byte.
bool joinsTo(std::string_view line, const LinkFields& fields);

// Whether the line's address (its first field) is `address`, ASCII letters in any case:
// the rule of every command that deletes a link by its address.
bool hasAddress(std::string_view line, std::string_view address);

// Removes every link of `address` from every section, each only when `agree` (given the
// section's position) says so; none given: every one. Returns how many went.
std::size_t removeAddress(Catalogue& catalogue, std::string_view address,
                          const std::function<bool(std::size_t section)>& agree = {});

}  // namespace mirel
