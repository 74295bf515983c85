#pragma once
// After an import from a file or a browser profile left out links whose address would
// run code in the start page: the user is told which, and asked whether to import them
// as well (their own bookmarklets); No leaves them out.
#include <string>

namespace mirel {

class CatalogueDocument;
class Prompter;
class ScriptLinks;

// True when the user chose to import them (they are merged then).
bool askForScriptLinks(Prompter& prompter, ScriptLinks& links, const std::string& from,
                       CatalogueDocument& doc);

}  // namespace mirel
