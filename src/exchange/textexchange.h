#pragma once
// Text exchange files (*.tex).
#include <string>
#include <vector>

namespace mirel {

class CatalogueDocument;

// The whole catalogue in the catalogue file's layout.
std::vector<std::string> exportCatalogueLines(const CatalogueDocument& doc);
// "[" name "|" style "]" then the section's links, no empty line at the end.
std::vector<std::string> exportSectionLines(const CatalogueDocument& doc, std::size_t index);
// Merges the sections of an exchange file (its own grammar) with AddToMain.
void importExchangeLines(const std::vector<std::string>& lines, CatalogueDocument& doc);

}  // namespace mirel
