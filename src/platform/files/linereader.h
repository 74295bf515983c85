#pragma once
// The lines of a file read piece by piece into one buffer that is reused, for one
// pass over a file of any size: what is held is a piece and the longest line, never
// the file. Line ends as everywhere (CR, LF and CR LF; LF CR is two), a last line
// without a line end counts, and a NUL byte ends the text.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/linescan.h"

namespace mirel {

class LineReader {
public:
    static constexpr std::size_t kPiece = 128 * 1024;

    // Throws Error "Cannot open file <path>" (a folder too). `piece`: the bytes read at
    // once, to begin with.
    explicit LineReader(const std::string& path, std::size_t piece = kPiece);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Calls line(std::string_view) for every line; a view is valid only during its
    // call. Returns true when a NUL byte ended the text early. Throws Error "Cannot
    // open file <path>" when a read fails.
    template <class Line>
    bool forEachLine(Line&& line);

private:
    // Reads into [at, at + room); 0 at the end of the file.
    std::size_t readInto(char* at, std::size_t room);
    // Twice the room, keeping the first `kept` bytes.
    void grow(std::size_t kept);

    std::string path_;
    int fd_ = -1;
    std::size_t size_;
    std::unique_ptr<char[]> buffer_;
};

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
