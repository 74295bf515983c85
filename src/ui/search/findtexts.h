#pragma once
// The texts of the search, the link check and the duplicates that are no control's
// caption (dialogs, columns, the status bar's words): each read from the language
// file's [Messages] under its key, in English when the file has none.
#include <QString>
#include <utility>
#include <vector>

namespace mirel {

class TLanguage;

// key -> English text, for every key below.
const std::vector<std::pair<const char*, const char*>>& findMessages();

// The text of `key` (one of findMessages()) in the window's language.
QString findText(const TLanguage& language, const char* key);

}  // namespace mirel
