#pragma once
// Finding links by text: every link line whose address, title or description (fields
// 1 to 3) holds the text without regard to case under the code page.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/section.h"
#include "platform/codepage/casefold.h"

namespace mirel {

// A link line of the catalogue: section position, line position in it.
struct LinkHit {
    std::size_t section = 0, line = 0;
    bool operator==(const LinkHit&) const = default;
};

// The text searched for, as stored bytes of one field ("|" stored as "&#124;"), folded
// once. A needle that is empty or holds "|" or a line end matches nothing.
class LinkNeedle {
public:
    LinkNeedle(std::string_view stored, const CaseFolder& folder);
    bool matchesNothing() const { return folded_.empty(); }
    std::string_view folded() const { return folded_; }

private:
    std::string folded_;
};

// Whether the occurrence at `at` of a folded line lies in one of its first three
// fields (field rule; the occurrence does not start with "|").
bool inFirstFields(std::string_view foldedLine, std::size_t at);

// Whether one link line holds the needle in its address, title or description.
bool linkHolds(std::string_view line, const LinkNeedle& needle, const CaseFolder& folder);

// Is asked now and then during a long search; true stops it.
using Cancelled = std::function<bool()>;

// The links one search found, kept compact for a search that finds most of a large
// catalogue: the line number of each, grouped by section, in catalogue order.
class LinkMatches {
public:
    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // The i-th link found (i < size()).
    LinkHit operator[](std::size_t i) const;
    // The sections searched, and whether section s holds a link found.
    std::size_t sections() const { return ends_.size(); }
    bool holds(std::size_t section) const;
    std::vector<LinkHit> list() const;

private:
    friend class LinkSearchIndex;
    std::vector<std::uint32_t> lines_;
    std::vector<std::size_t> ends_;  // where each section's links end in lines_
};

// The folded text of every section's lines, kept between searches: a section whose
// lines are the very ones indexed (not changed since, see LinkLines) keeps its part.
class LinkSearchIndex {
public:
    explicit LinkSearchIndex(const CodePage& cp = CodePage::active());
    ~LinkSearchIndex();
    LinkSearchIndex(const LinkSearchIndex&) = delete;
    LinkSearchIndex& operator=(const LinkSearchIndex&) = delete;

    const CaseFolder& folder() const { return folder_; }
    // Indexes `sections`; false when cancelled (the index is then partly old, which
    // the next update mends).
    bool update(const std::vector<Section>& sections, const Cancelled& cancelled = {});
    // Every link holding the needle, in catalogue order, as of the last update;
    // false when cancelled (`out` then holds the links found so far). A large
    // catalogue is searched on several threads; `cancelled` is asked from each.
    bool search(const LinkNeedle& needle, LinkMatches& out, const Cancelled& cancelled = {}) const;

private:
    struct Part;
    // The lines [first, last) of `p` that hold the key, in order, appended to `out`;
    // false when cancelled.
    static bool searchLines(const Part& p, std::size_t first, std::size_t last,
                            std::string_view key, const Cancelled& cancelled,
                            std::vector<std::uint32_t>& out);

    CaseFolder folder_;
    std::vector<Part> parts_;
    std::size_t count_ = 0;  // parts_[0..count_) are the sections of the last update
};

}  // namespace mirel
