#pragma once
// The link search over a catalogue file (the command line's -find), by the file's
// grammar (catalogue_file.h) without building the catalogue, and without holding the
// file: it is read in runs of whole lines (LineReader), and what is kept between runs
// is the open section's entry text.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "catalogue/linksearch.h"
#include "platform/files/linereader.h"

namespace mirel {

// Hears every matching link line with its section's entry text, in file order.
using FileHit = std::function<void(std::string_view entry, std::string_view line)>;

// For bytewise code pages the bytes are searched as they are, and only a hit's line
// and the section headers are read. A section whose entry text is empty ("[]") is
// stored only when no header follows it: its hits are told only once the file has
// ended without one, by reading that section again. Throws Error "Cannot open file
// <path>".
void searchCatalogueFile(const std::string& path, const LinkNeedle& needle,
                         const CaseFolder& folder, const FileHit& each,
                         std::size_t piece = LineReader::kPiece);

// The same over the bytes of a catalogue file held in memory.
void searchCatalogueBytes(std::string_view bytes, const LinkNeedle& needle,
                          const CaseFolder& folder, const FileHit& each);

}  // namespace mirel
