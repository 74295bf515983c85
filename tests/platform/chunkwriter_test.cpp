#include "platform/files/chunkwriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/testutil.h"

using namespace mirel;

TEST(ChunkWriter, PiecesOfEverySizeArriveInOrder) {
    const std::size_t chunk = ChunkWriter::kChunk;
    struct Case {
        const char* what;
        std::vector<std::size_t> pieces;
        bool room;  // through room() and advance() rather than append()
    } cases[] = {
        {"small pieces past several chunks", std::vector<std::size_t>(3000, 333), false},
        {"a piece that fills the chunk exactly", {chunk, 1, chunk - 1}, false},
        {"a piece longer than a chunk between small ones", {10, 3 * chunk + 7, 10}, false},
        {"rooms of every size", {5, chunk - 3, chunk + 1, 2 * chunk + 9, 7}, true},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        std::size_t total = 0;
        for (std::size_t p : c.pieces) total += p;
        // Written as it comes, and into blocks taken first for more and for fewer bytes
        // than it holds: the file ends at its last byte either way.
        for (const std::size_t reserved : {std::size_t{0}, total + 5 * chunk, total / 2}) {
            test::TempDir dir;
            const std::string path = dir / "out";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            std::string want;
            {
                ChunkWriter out(fd);
                out.preallocate(reserved);
                for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                    const std::string piece(c.pieces[i], static_cast<char>('a' + i % 26));
                    want += piece;
                    if (c.room) {
                        piece.copy(out.room(piece.size()), piece.size());
                        out.advance(piece.size());
                    } else {
                        out.append(piece);
                    }
                }
                EXPECT_EQ(out.finish(), 0) << c.what;
                EXPECT_EQ(out.written(), want.size()) << c.what;
            }
            ::close(fd);
            EXPECT_EQ(test::readBytes(path), want) << c.what << ", " << reserved << " reserved";
        }
    }
}

TEST(ChunkWriter, AFailedWriteIsKeptAndLaterOutputDropped) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // no writing to it
    ASSERT_GE(fd, 0);
    ChunkWriter out(fd);
    out.append("first");
    out.flush();
    EXPECT_EQ(out.error(), EBADF);
    out.append(std::string(3 * ChunkWriter::kChunk, 'x'));
    out.flush();
    EXPECT_EQ(out.error(), EBADF);
    ::close(fd);
}
