#pragma once
// The catalogue: an ordered list of sections (section.h), each an entry text ("name" or
// "name|style") with an ordered list of link lines stored exactly as read or entered.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/section.h"

namespace mirel {

class Catalogue {
public:
    Catalogue();
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Valid until the catalogue changes: hold a snapshot to keep what it holds now.
    const Sections& sections() const { return *sections_; }
    std::size_t size() const { return sections_->size(); }
    bool empty() const { return sections_->empty(); }
    const Section& at(std::size_t i) const { return sections_->at(i); }
    SectionsSnapshot snapshot() const { return sections_; }

    void clear();
    void reserve(std::size_t sections);
    void append(Section s);
    void remove(std::size_t i);
    void swap(std::size_t i, std::size_t j);
    void setEntry(std::size_t i, std::string entry);
    void setLinks(std::size_t i, LinkLines links);
    // Puts back an earlier copy of sections() (an import refused part way). The copy
    // shares every section's lines, so keeping it costs an entry text per section.
    void restoreSections(Sections sections);
    // Puts back a snapshot taken of this catalogue; nothing is copied until the
    // catalogue changes.
    void restoreSections(SectionsSnapshot sections);

    // The section merge: finds the first section whose entry text equals `entry`
    // without regard to case (active code page); none: appends a new section with a
    // copy of all lines (duplicates and blank lines included); found: appends each
    // line, in order, that the section (with the lines appended so far) does not hold
    // without regard to case. Returns the section's position. Hash indexes keep
    // repeated merges linear; any other change drops them.
    std::size_t merge(std::string_view entry, const std::vector<std::string>& lines);
    // The same merge, taking the lines instead of copying them.
    std::size_t merge(std::string_view entry, std::vector<std::string>&& lines);

    // Counts every change, so a view can tell that what it shows is still current.
    std::uint64_t revision() const { return revision_; }

    // Non-blank lines met before the first section header in the file. No section
    // holds them; they are written back ahead of the first header so a save never
    // drops them.
    std::vector<std::string> preamble;

private:
    template <class Lines>
    std::size_t mergeLines(std::string_view entry, Lines&& lines);
    void dropIndex();
    // The sections to change: copied first while a snapshot shares them.
    Sections& edit();
    struct Index;
    SectionsSnapshot sections_;
    std::unique_ptr<Index> index_;
    std::uint64_t revision_ = 0;
};

}  // namespace mirel
