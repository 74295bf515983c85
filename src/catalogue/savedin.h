#pragma once
// Where the catalogue keeps an address: the sections that hold a link to it, by the
// duplicates finder's rule (addresskey.h). Read from the catalogue file in one pass,
// piece by piece, by the window's grammar; nothing of the file is held.
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"

namespace mirel {

// The names of the sections (as the section list shows them, stored bytes) whose
// links hold `storedAddress`, in catalogue order, each once. Throws Error "Cannot open
// file <path>" when the file cannot be read.
std::vector<std::string> sectionsKeeping(const std::string& cataloguePath,
                                         std::string_view storedAddress,
                                         const CodePage& cp = CodePage::active());

}  // namespace mirel
