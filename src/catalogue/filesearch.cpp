#include "catalogue/filesearch.h"

#include <string.h>  // memrchr

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/codepage/foldedfinder.h"
#include "platform/files/linescan.h"
#include "platform/text.h"

namespace mirel {

namespace {

constexpr std::uint64_t kNowhere = ~std::uint64_t{0};

// The search fed runs of whole lines with their offsets in the file. Headers follow
// CatalogueReader: a line starting with "[" is a header unless it is the line right
// after a header; lines before the first header belong to no section.
class RunSearch {
public:
    RunSearch(const LinkNeedle& needle, const CaseFolder& folder, const FileHit& each)
        : needle_(needle), folder_(folder), each_(each) {
        if (folder.bytewise()) finder_.emplace(folder, needle.folded());
    }

    // After the header of a "[]" section that no header follows: every line to the
    // end is that section's.
    void lastEmptySection() {
        final_ = true;
        open_ = true;
        entry_.clear();
        emptyEntry_ = false;
    }

    // Looks at a run of whole lines; false once a NUL ended the text (a bytewise
    // search finds it in its own pass, and the runs hold it).
    bool run(std::string_view text, std::uint64_t offset) {
        if (ended_) return false;
        text_ = text;
        offset_ = offset;
        scan_ = 0;
        if (finder_) {
            // Headers and a NUL are met by the same pass as the needle.
            for (std::size_t from = 0, stopsFrom = 0;;) {
                const std::size_t at = finder_->findOrStop(text_, from, stopsFrom);
                if (at == std::string_view::npos) break;
                if (at >= stopsFrom && (text_[at] == '\0' || text_[at] == '[')) {
                    if (text_[at] == '\0') {
                        endAt(at);
                        break;
                    }
                    headerAt(at);
                    from = at;  // a needle may start at the "["
                    stopsFrom = at + 1;
                    continue;
                }
                const std::size_t start = lineStart(at);
                const std::size_t end = lineEnd(at);
                const bool nul = end < text_.size() && text_[end] == '\0';
                scan_ = std::max(scan_, start + 1);  // its headers are in
                candidate(start, end, at - start);
                if (nul) {
                    endAt(end);
                    break;
                }
                from = stopsFrom = nextLine(end);
            }
            scan_ = text_.size();
            return !ended_;
        } else {
            const char* const b = text.data();
            bool afterCr = false;
            const char* rest =
                scanLines(b, b + text.size(), afterCr, [&](const char* s, const char* e) {
                    candidate(static_cast<std::size_t>(s - b), static_cast<std::size_t>(e - b),
                              std::string_view::npos);
                });
            if (rest < b + text.size())
                candidate(static_cast<std::size_t>(rest - b), text.size(), std::string_view::npos);
        }
        headersUpTo(text.size());  // the run's bytes go: its headers are taken in now
        return true;
    }

    // Whether the last section is a "[]" section that held hits: they are told only
    // when no header follows, so its lines are read again from `emptyBody()`.
    bool heldHits() const { return !final_ && open_ && emptyEntry_ && held_; }
    std::uint64_t emptyBody() const { return afterHeader_; }

private:
    // Where the line holding `at` starts: after the last LF before it, or after a CR
    // between that and `at`.
    std::size_t lineStart(std::size_t at) const {
        const char* const b = text_.data();
        const auto* lf = static_cast<const char*>(::memrchr(b, '\n', at));
        const char* start = lf ? lf + 1 : b;
        if (const auto* cr = static_cast<const char*>(
                ::memrchr(start, '\r', static_cast<std::size_t>(b + at - start))))
            start = cr + 1;
        return static_cast<std::size_t>(start - b);
    }
    // Where the line goes on to; a NUL that ends the text ends it too.
    std::size_t lineEnd(std::size_t from) const {
        return static_cast<std::size_t>(
            findAnyOf(text_.data() + from, text_.data() + text_.size(), '\r', '\n', '\0') -
            text_.data());
    }

    // The text ends at the NUL at `at`.
    void endAt(std::size_t at) {
        text_ = text_.substr(0, at);
        ended_ = true;
    }
    std::size_t nextLine(std::size_t end) const {
        if (end >= text_.size()) return text_.size();
        return end +
               (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
    }

    // Takes in every header that starts before `limit` in the run.
    void headersUpTo(std::size_t limit) {
        if (final_) return;
        while (scan_ < limit) {
            const void* hit = std::memchr(text_.data() + scan_, '[', limit - scan_);
            if (!hit) {
                scan_ = limit;
                return;
            }
            const auto q = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
            scan_ = q + 1;
            headerAt(q);
        }
    }

    // A "[" at `q`: the header of a section when it starts a line that does not follow
    // a header.
    void headerAt(std::size_t q) {
        if (final_) return;
        // A run starts at a line start.
        if (q > 0 && text_[q - 1] != '\r' && text_[q - 1] != '\n') return;
        if (open_ && offset_ + q == afterHeader_) return;  // the line after a header
        const std::size_t e = lineEnd(q);
        const std::string_view line = text_.substr(q, e - q);
        entry_.assign(line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view());
        open_ = true;
        emptyEntry_ = entry_.empty();
        held_ = false;
        header_ = offset_ + q;
        afterHeader_ = offset_ + nextLine(e);
    }

    // A line that may hold the needle; `at`: where, for a bytewise search.
    void candidate(std::size_t start, std::size_t end, std::size_t at) {
        headersUpTo(start + 1);
        if (!open_ || (!final_ && header_ == offset_ + start)) return;  // no section's, a header
        const std::string_view line = text_.substr(start, end - start);
        if ((line.empty() || static_cast<unsigned char>(line[0]) <= 32) && blankTrim(line).empty())
            return;
        if (at != std::string_view::npos ? !inFirstFields(line, at)
                                         : !linkHolds(line, needle_, folder_))
            return;
        if (emptyEntry_) {
            held_ = true;
            return;
        }
        each_(entry_, line);
    }

    const LinkNeedle& needle_;
    const CaseFolder& folder_;
    const FileHit& each_;
    std::optional<FoldedFinder> finder_;

    std::string_view text_;
    std::uint64_t offset_ = 0;
    std::size_t scan_ = 0;  // where the search for "[" goes on in the run

    bool final_ = false;  // no header follows
    bool ended_ = false;  // a NUL ended the text
    bool open_ = false;
    std::string entry_;
    bool emptyEntry_ = false;
    bool held_ = false;  // hits of a "[]" section not told yet
    std::uint64_t header_ = kNowhere;
    std::uint64_t afterHeader_ = kNowhere;
};

}  // namespace

void searchCatalogueFile(const std::string& path, const LinkNeedle& needle,
                         const CaseFolder& folder, const FileHit& each, std::size_t piece) {
    if (needle.matchesNothing()) return;
    // A bytewise search meets any NUL in its own pass.
    const bool lookForNul = !folder.bytewise();
    RunSearch search(needle, folder, each);
    LineReader(path, piece)
        .forEachBlock([&search](std::string_view text,
                                std::uint64_t offset) { return search.run(text, offset); },
                      lookForNul);
    if (!search.heldHits()) return;
    RunSearch last(needle, folder, each);
    last.lastEmptySection();
    LineReader(path, piece, search.emptyBody())
        .forEachBlock(
            [&last](std::string_view text, std::uint64_t offset) { return last.run(text, offset); },
            lookForNul);
}

void searchCatalogueBytes(std::string_view bytes, const LinkNeedle& needle,
                          const CaseFolder& folder, const FileHit& each) {
    if (needle.matchesNothing()) return;
    bool cut = false;
    bytes = textBeforeNul(bytes, cut);
    RunSearch search(needle, folder, each);
    search.run(bytes, 0);
    if (!search.heldHits()) return;
    RunSearch last(needle, folder, each);
    last.lastEmptySection();
    const auto body =
        static_cast<std::size_t>(std::min<std::uint64_t>(search.emptyBody(), bytes.size()));
    last.run(bytes.substr(body), body);
}

}  // namespace mirel
