#include "platform/linesplit.h"

#include <algorithm>
#include <cstring>

#include "platform/textfile.h"

namespace mirel {

namespace {

// Finds the line ends in [p, end): calls line(b, e) for every line that ends there
// and returns where the rest, a line that goes on past `end`, begins. `afterCr` says
// on the way in that the text before p ended with a CR (an LF at p only completes
// that line end) and on the way out whether this piece ended with one.
template <class Line>
const char* scanLines(const char* p, const char* const end, bool& afterCr, Line&& line) {
    if (afterCr && p < end && *p == '\n') ++p;  // the LF of a CR LF split between pieces
    afterCr = false;
    // The next CR and LF at or after p, each searched again only once passed, so the
    // piece is scanned once (memchr beats a byte loop by far).
    const char* cr = nullptr;
    const char* lf = nullptr;
    auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    while (p < end) {
        if (!cr || cr < p) cr = next(p, '\r');
        if (!lf || lf < p) lf = next(p, '\n');
        const char* e = std::min(cr, lf);
        if (e == end) return p;  // the line goes on in the next piece
        line(p, e);
        // CR LF is one line end; LF CR is two.
        if (e == cr && e + 1 == end) afterCr = true;
        p = (e == cr && e + 1 == lf) ? e + 2 : e + 1;
    }
    return end;
}

// The text up to its first NUL byte, if any.
std::string_view beforeNul(std::string_view s, bool& cut) {
    cut = false;
    if (s.empty()) return s;  // an empty view may have no data pointer at all
    if (const void* nul = std::memchr(s.data(), '\0', s.size())) {
        cut = true;
        return s.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - s.data()));
    }
    return s;
}

}  // namespace

bool LineSplitter::feed(std::string_view s) {
    if (ended_) return false;
    s = beforeNul(s, ended_);
    if (s.empty()) return !ended_;
    const char* const end = s.data() + s.size();
    const char* rest = scanLines(s.data(), end, afterCr_, [this](const char* b, const char* e) {
        if (hasPartial_) {
            partial_.append(b, e);
            out_(std::move(partial_));
            partial_.clear();
            hasPartial_ = false;
        } else {
            out_(std::string(b, static_cast<std::size_t>(e - b)));
        }
    });
    if (rest < end) {
        partial_.append(rest, end);
        hasPartial_ = true;
    }
    return !ended_;
}

void LineSplitter::finish() {
    if (hasPartial_) out_(std::move(partial_));
    hasPartial_ = false;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Lines of about 40 bytes or more are the common case; a short-line text
    // grows the vector a few more times, which is cheap next to the copies.
    lines.reserve(text.size() / 40);
    const std::function<void(std::string &&)> keep = [&lines](std::string&& l) {
        lines.push_back(std::move(l));
    };
    LineSplitter splitter(keep);
    splitter.feed(text);
    splitter.finish();
    return lines;
}

bool forEachLineView(std::string_view text, const std::function<void(std::string_view)>& each) {
    bool cut = false;
    text = beforeNul(text, cut);
    if (text.empty()) return !cut;
    const char* const end = text.data() + text.size();
    bool afterCr = false;
    const char* rest = scanLines(text.data(), end, afterCr, [&each](const char* b, const char* e) {
        each(std::string_view(b, static_cast<std::size_t>(e - b)));
    });
    if (rest < end) each(std::string_view(rest, static_cast<std::size_t>(end - rest)));
    return !cut;
}

}  // namespace mirel
