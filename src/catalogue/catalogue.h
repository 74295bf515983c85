#pragma once
// The catalogue: an ordered list of sections, each an entry text ("name" or
// "name|style") with an ordered list of link lines stored exactly as read or entered.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

// A section's link lines. Copies share one vector until one of them is changed, so a
// copy of the whole catalogue (for the page written in a worker) costs nothing per line.
class LinkLines {
public:
    using Vector = std::vector<std::string>;
    using value_type = std::string;
    using size_type = std::size_t;
    using const_iterator = Vector::const_iterator;
    using iterator = const_iterator;

    LinkLines() = default;
    LinkLines(Vector lines);  // NOLINT: a vector of lines is a section's lines
    LinkLines(std::initializer_list<std::string> lines) : LinkLines(Vector(lines)) {}

    const Vector& get() const { return p_ ? *p_ : none(); }
    operator const Vector&() const { return get(); }  // NOLINT

    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const std::string& operator[](std::size_t i) const { return get()[i]; }
    const std::string& at(std::size_t i) const { return get().at(i); }
    const std::string& front() const { return get().front(); }
    const std::string& back() const { return get().back(); }
    const std::string* data() const { return get().data(); }

    // The lines to change in place: a vector of this object's own, copied first while
    // another copy shares it.
    Vector& edit();
    void push_back(const std::string& line) { edit().push_back(line); }
    void push_back(std::string&& line) { edit().push_back(std::move(line)); }

    friend bool operator==(const LinkLines& a, const LinkLines& b) { return a.get() == b.get(); }
    friend bool operator==(const LinkLines& a, const Vector& b) { return a.get() == b; }

private:
    static const Vector& none();
    std::shared_ptr<Vector> p_;
};

struct Section {
    std::string entry;
    LinkLines links;

    std::string_view name() const;   // field 1 of the entry text
    std::string_view style() const;  // field 2, empty when absent
};

class Catalogue {
public:
    Catalogue();
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    const std::vector<Section>& sections() const { return sections_; }
    std::size_t size() const { return sections_.size(); }
    bool empty() const { return sections_.empty(); }
    const Section& at(std::size_t i) const { return sections_.at(i); }

    void clear();
    void append(Section s);
    void remove(std::size_t i);
    void swap(std::size_t i, std::size_t j);
    void setEntry(std::size_t i, std::string entry);
    void setLinks(std::size_t i, std::vector<std::string> links);
    // Puts back an earlier copy of sections() (an import refused part way). The copy
    // shares every section's lines, so keeping it costs an entry text per section.
    void restoreSections(std::vector<Section> sections);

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
    // Runs just before the link lines of section `i` (kAllSections: of every section)
    // are replaced, changed or freed, for a view that reads them in place.
    static constexpr std::size_t kAllSections = static_cast<std::size_t>(-1);
    void setLinesHook(std::function<void(std::size_t)> hook) { linesHook_ = std::move(hook); }

    // Non-blank lines met before the first section header in the file. No section
    // holds them; they are written back ahead of the first header so a save never
    // drops them.
    std::vector<std::string> preamble;

private:
    template <class Lines>
    std::size_t mergeLines(std::string_view entry, Lines&& lines);
    void dropIndex();
    void linesGo(std::size_t i);
    struct Index;
    std::vector<Section> sections_;
    std::unique_ptr<Index> index_;
    std::uint64_t revision_ = 0;
    std::function<void(std::size_t)> linesHook_;
};

}  // namespace mirel
