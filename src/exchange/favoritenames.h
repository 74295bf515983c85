#pragma once
// Names between the catalogue and the Favorites tree. A section name becomes a folder
// name and a title a shortcut's file name; the import turns those names back.
//
// Going out, the stored text is first turned back into what it shows (the markup
// references of outside text, "&#124;" and the references for characters the code
// page cannot hold), then made a name that every file system of the Favorites folder
// accepts: a character that a Windows file name cannot hold (\ / : * ? " < > | and
// codes below 32) and a point at the start of the name are written as a numeric
// reference ("AC/DC" gives "AC&#47;DC", ".NET" gives "&#46;NET"), and so is an "&"
// that would otherwise read as one of these references. Coming in, exactly those
// references become their characters again, so every name reads back as it went out.
#include <string>
#include <string_view>

namespace mirel {

// The name (UTF-8) on disk for a stored section name or title; empty for empty text.
std::string favoritesFileName(std::string_view stored);

// The stored text for a folder name or a shortcut's title on disk (UTF-8, or any
// bytes): the references above become their characters, a line break becomes a space,
// a "|" is stored as "&#124;" and a character the code page cannot hold as a
// reference; the result is outside text, so markup characters are stored escaped
// (platform/outsidetext.h).
std::string storedFromFavoritesName(std::string_view name);

}  // namespace mirel
