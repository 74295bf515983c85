// A file's lines read piece by piece: whatever the piece size, the reader meets the
// lines the whole text holds, line ends split between pieces and lines longer than a
// piece included, and a NUL byte ends the text wherever it falls.
#include "platform/files/linereader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/files/textfile.h"
#include "support/testutil.h"

using namespace mirel;

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

TEST(LineReader, MeetsTheLinesOfTheWholeTextAtEveryPieceSize) {
    const std::string cases[] = {
        "",
        "one",
        "a\r\nb\rc\nd",
        "a\r\n",
        "\r\n\r\n",
        "x\n\ry\r\r\nz\n",  // LF CR is two line ends; CR CR LF too
        "first\r\n" + std::string(100, 'L') + "\r\nlast",
        "before\r\nhalf\0after\r\nmore"s,
        "\0hidden"s,
        "ends with a CR\r",
    };
    for (const std::string& text : cases) {
        Lines want;
        const bool wantCut =
            !forEachLineView(text, [&](std::string_view l) { want.emplace_back(l); });
        test::TempDir dir;
        test::writeBytes(dir / "f", text);
        for (std::size_t piece = 1; piece <= 9; ++piece) {
            LineReader reader(dir / "f", piece);
            Lines got;
            const bool cut = reader.forEachLine([&](std::string_view l) { got.emplace_back(l); });
            EXPECT_EQ(got, want) << testing::PrintToString(text) << " in pieces of " << piece;
            EXPECT_EQ(cut, wantCut) << testing::PrintToString(text) << " in pieces of " << piece;
        }
    }
}

TEST(LineReader, AFileThatCannotBeOpenedSaysWhich) {
    test::TempDir dir;
    for (const std::string& path : {dir / "missing", dir.path()}) {
        try {
            LineReader reader(path);
            ADD_FAILURE() << path;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

}  // namespace
