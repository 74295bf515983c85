// The page of a catalogue file written in one pass over it, read piece by piece: for
// any bytes, the pieces meet the lines of the whole text, whatever their size, and
// the page is byte for byte the page of the sections a load of the file gives.
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "fuzzutil.h"
#include "page/page.h"
#include "platform/files/linereader.h"
#include "platform/files/textfile.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the piece size, so that line ends fall on every boundary.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view text = fuzz::asView(data + 1, size - 1);
    const std::string& folder = fuzz::scratchFolder();
    const std::string catalogue = folder + "main.tex";
    fuzz::putFile(catalogue, text);

    std::vector<std::string> whole, pieces;
    const bool wholeCut =
        !forEachLineView(text, [&](std::string_view l) { whole.emplace_back(l); });
    LineReader reader(catalogue, piece);
    const bool piecesCut = reader.forEachLine([&](std::string_view l) { pieces.emplace_back(l); });
    FUZZ_CHECK(pieces == whole);
    FUZZ_CHECK(piecesCut == wholeCut);

    Catalogue cat;
    bool cut = false;
    readCatalogue(catalogue, cat, cut);
    PageInput in;
    in.sections = &cat.sections();
    in.title = "t";
    in.target = "_top";
    writePage(in, folder + "sections.htm");
    writePageOfFile(in, catalogue, folder + "file.htm");
    FUZZ_CHECK(readFileBytes(folder + "file.htm") == readFileBytes(folder + "sections.htm"));
    return 0;
}
