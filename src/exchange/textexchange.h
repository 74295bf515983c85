#pragma once
// Text exchange files (*.tex): sections moved between catalogues as plain text.
#include <string>
#include <vector>

namespace mirel {

class CatalogueDocument;

// The whole catalogue: for each section "[" entry "]", its links, an empty line.
std::vector<std::string> exportCatalogueLines(const CatalogueDocument& doc);
// Section `index` of the section list: "[" name "|" style "]" (the bar even without a
// style), then its links, no empty line at the end. Throws the list-index Error when
// no such section is there (-1: none selected).
std::vector<std::string> exportSectionLines(const CatalogueDocument& doc, long long index);

// Merges the sections of an exchange file into the catalogue, then rebuilds the lists
// once. A line starting with "[" is a header; its entry text is the first run of
// characters other than "[" and "]" (an empty one drops the lines up to the next
// header). Every other line, blank ones included, belongs to the last header; lines
// before the first header are dropped. Sections and lines are matched without regard
// to case, so nothing is removed or doubled.
void importExchangeLines(const std::vector<std::string>& lines, CatalogueDocument& doc);

}  // namespace mirel
