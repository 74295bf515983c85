// A file read whole: its bytes as they are and the first NUL found while the pieces
// came in, wherever in the file it stands.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/filebytes.h"
#include "support/testutil.h"

namespace mirel {
namespace {

TEST(FileBytes, FindsTheFirstNulAsTheBytesComeIn) {
    const std::string big(3 * 1024 * 1024 + 17, 'x');  // several pieces of a read
    const struct {
        const char* what;
        std::string bytes;
        std::size_t before;  // the text before the first NUL
    } cases[] = {
        {"no NUL", big, big.size()},
        {"a NUL in the first piece", std::string("ab\0cd", 5) + big, 2},
        {"a NUL after the first piece", big + std::string("\0z\0", 3), big.size()},
        {"empty", "", 0},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        test::writeBytes(dir / "file", c.bytes);
        const FileBytes read = FileBytes::read(dir / "file");
        EXPECT_EQ(read.view(), c.bytes) << c.what;
        bool cut = false;
        EXPECT_EQ(read.textBeforeNul(cut), std::string_view(c.bytes).substr(0, c.before)) << c.what;
        EXPECT_EQ(cut, c.before != c.bytes.size()) << c.what;
        const FileBytes copy = FileBytes::copyOf(c.bytes);
        EXPECT_EQ(copy.textBeforeNul(cut).size(), c.before) << c.what;
    }
}

}  // namespace
}  // namespace mirel
