#pragma once
// The icons a web page names in its head: its <link> elements whose rel holds the word
// "icon" ("icon", "shortcut icon"), read from the page's first bytes as a browser's
// tokenizer reads them, in part: comments, and the text of script, style, title and
// textarea elements, hold no element. Plain C++ over bytes from the network.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct IconLink {
    std::string href;   // as the page gives it, its references to characters decoded
    std::string sizes;  // "16x16 32x32", "any", or empty
    std::string type;   // "image/png", or empty
};

// In page order, up to the end of the head (or the start of the body), at most 32.
std::vector<IconLink> iconLinks(std::string_view html);

// The hrefs worth asking for, the best first, at most three: those the program can read
// (no SVG), the one whose size is nearest 32 pixels (and not below 16) before those
// without sizes, and those before the rest.
std::vector<std::string> iconCandidates(const std::vector<IconLink>& links);

}  // namespace mirel
