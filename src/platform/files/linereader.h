#pragma once
// The lines of a file read piece by piece into one buffer that is reused, for one
// pass over a file of any size: what is held is a piece and the longest line, never
// the file. Line ends as everywhere (CR, LF and CR LF; LF CR is two), a last line
// without a line end counts, and a NUL byte ends the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/files/linescan.h"

namespace mirel {

class LineReader {
public:
    static constexpr std::size_t kPiece = 128 * 1024;

    // Throws Error "Cannot open file <path>" (a folder too). `piece`: the bytes read at
    // once, to begin with; `from`: where in the file reading starts (a line's start).
    explicit LineReader(const std::string& path, std::size_t piece = kPiece,
                        std::uint64_t from = 0);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Calls line(std::string_view) for every line; a view is valid only during its
    // call. Returns true when a NUL byte ended the text early. Throws Error "Cannot
    // open file <path>" when a read fails.
    template <class Line>
    bool forEachLine(Line&& line);

    // Calls block(std::string_view text, std::uint64_t offset) for the text in runs of
    // whole lines, in order, with each run's offset in the file: a run ends after a
    // line end (a CR LF is never split), or where the text ends. A line longer than a
    // piece comes whole in a run of its own. A view is valid only during its call.
    // Returns true when a NUL byte ended the text early. Throws as forEachLine.
    // Without `lookForNul` the runs hold any NUL as it is, for a block that looks at
    // every byte anyway: a block that returns false then ends the reading.
    template <class Block>
    bool forEachBlock(Block&& block, bool lookForNul = true);

private:
    // Reads into [at, at + room); 0 at the end of the file.
    std::size_t readInto(char* at, std::size_t room);
    // Twice the room, keeping the first `kept` bytes.
    void grow(std::size_t kept);

    std::string path_;
    int fd_ = -1;
    std::size_t size_;
    std::uint64_t from_;
    std::unique_ptr<char[]> buffer_;
};

// Where a run of whole lines in [begin, end) ends: after its last line end whose end
// is known (a CR as the last byte may be the first half of a CR LF); begin when none.
inline const char* afterLastLineEnd(const char* begin, const char* end) {
    const auto n = static_cast<std::size_t>(end - begin);
    const auto* lf = static_cast<const char*>(::memrchr(begin, '\n', n));
    const char* cut = lf ? lf + 1 : begin;
    const char* crFrom = cut;
    const auto* cr =
        static_cast<const char*>(::memrchr(crFrom, '\r', static_cast<std::size_t>(end - crFrom)));
    if (cr && cr + 1 == end)
        cr = static_cast<const char*>(
            ::memrchr(crFrom, '\r', static_cast<std::size_t>(cr - crFrom)));
    return cr ? cr + 1 : cut;
}

template <class Block>
bool LineReader::forEachBlock(Block&& block, bool lookForNul) {
    // Whether the reading goes on after a run.
    auto give = [&block](std::string_view text, std::uint64_t at) {
        if constexpr (std::is_same_v<std::invoke_result_t<Block&, std::string_view, std::uint64_t>,
                                     bool>) {
            return block(text, at);
        } else {
            block(text, at);
            return true;
        }
    };
    std::size_t kept = 0;  // a line that goes on, at the buffer's start
    std::uint64_t offset = from_;
    for (;;) {
        if (kept == size_) grow(kept);
        char* const begin = buffer_.get();
        const std::size_t n = readInto(begin + kept, size_ - kept);
        if (n == 0) {
            if (kept > 0) give(std::string_view(begin, kept), offset);
            return false;
        }
        const char* const end = begin + kept + n;
        if (lookForNul) {
            if (const auto* nul = static_cast<const char*>(std::memchr(begin + kept, '\0', n))) {
                if (nul > begin)
                    give(std::string_view(begin, static_cast<std::size_t>(nul - begin)), offset);
                return true;
            }
        }
        const char* const cut = afterLastLineEnd(begin, end);
        const auto whole = static_cast<std::size_t>(cut - begin);
        if (whole > 0) {
            if (!give(std::string_view(begin, whole), offset)) return true;
            offset += whole;
        }
        kept = static_cast<std::size_t>(end - cut);
        if (kept > 0 && cut != begin) std::memmove(begin, cut, kept);
    }
}

template <class Line>
bool LineReader::forEachLine(Line&& line) {
    bool afterCr = false;  // the last piece ended with a CR: an LF first only ends that line
    std::size_t kept = 0;  // the start of a line that goes on, at the buffer's start
    for (;;) {
        if (kept == size_) grow(kept);
        char* const begin = buffer_.get();
        const std::size_t n = readInto(begin + kept, size_ - kept);
        if (n == 0) {
            if (kept > 0) line(std::string_view(begin, kept));
            return false;
        }
        const char* const end = begin + kept + n;
        const auto* nul = static_cast<const char*>(std::memchr(begin + kept, '\0', n));
        const char* const stop = nul ? nul : end;
        // The kept bytes hold no line end: scanning them again finds the line's end.
        const char* p = scanLines(begin, stop, afterCr, [&line](const char* b, const char* e) {
            line(std::string_view(b, static_cast<std::size_t>(e - b)));
        });
        if (nul) {
            if (p < stop) line(std::string_view(p, static_cast<std::size_t>(stop - p)));
            return true;
        }
        kept = static_cast<std::size_t>(end - p);
        if (kept > 0 && p != begin) std::memmove(begin, p, kept);
    }
}

}  // namespace mirel
