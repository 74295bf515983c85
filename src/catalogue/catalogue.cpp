#include "catalogue/catalogue.h"

#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/codepage.h"
#include "platform/text.h"

namespace mirel {

std::string_view Section::name() const { return field(entry, 1); }
std::string_view Section::style() const { return field(entry, 2); }

// Case-folded keys of entry texts (first section wins) and, per merged-into section,
// of its link lines. Built on the first merge and kept while only merges change the
// catalogue, so a run of merges stays linear in the number of lines.
struct Catalogue::Index {
    std::unordered_map<std::string, std::size_t> sections;
    std::unordered_map<std::size_t, std::unordered_set<std::string>> links;
};

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;

void Catalogue::dropIndex() {
    index_.reset();
    ++revision_;
}

void Catalogue::clear() {
    dropIndex();
    sections_.clear();
    preamble.clear();
}

void Catalogue::append(Section s) {
    dropIndex();
    sections_.push_back(std::move(s));
}

void Catalogue::remove(std::size_t i) {
    dropIndex();
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
}

void Catalogue::swap(std::size_t i, std::size_t j) {
    dropIndex();
    std::swap(sections_.at(i), sections_.at(j));
}

void Catalogue::setEntry(std::size_t i, std::string entry) {
    dropIndex();
    sections_.at(i).entry = std::move(entry);
}

void Catalogue::setLinks(std::size_t i, LinkLines links) {
    dropIndex();
    sections_.at(i).links = std::move(links);
}

void Catalogue::restoreSections(std::vector<Section> sections) {
    dropIndex();
    sections_ = std::move(sections);
}

std::size_t Catalogue::merge(std::string_view entry, const std::vector<std::string>& lines) {
    return mergeLines(entry, lines);
}

std::size_t Catalogue::merge(std::string_view entry, std::vector<std::string>&& lines) {
    return mergeLines(entry, std::move(lines));
}

template <class Lines>
std::size_t Catalogue::mergeLines(std::string_view entry, Lines&& lines) {
    ++revision_;
    const CodePage& cp = CodePage::active();
    if (!index_) {
        index_ = std::make_unique<Index>();
        index_->sections.reserve(sections_.size());
        for (std::size_t i = 0; i < sections_.size(); ++i)
            index_->sections.emplace(cp.foldKey(sections_[i].entry), i);
    }
    std::string key = cp.foldKey(entry);
    auto found = index_->sections.find(key);
    if (found == index_->sections.end()) {
        sections_.push_back(Section{std::string(entry), std::forward<Lines>(lines)});
        std::size_t pos = sections_.size() - 1;
        index_->sections.emplace(std::move(key), pos);
        return pos;
    }
    std::size_t pos = found->second;
    Section& sec = sections_[pos];
    auto [it, fresh] = index_->links.try_emplace(pos);
    auto& seen = it->second;
    if (fresh) {
        seen.reserve(sec.links.size() + lines.size());
        for (const auto& l : sec.links) seen.insert(cp.foldKey(l));
    }
    for (auto& l : lines) {
        if (seen.insert(cp.foldKey(l)).second) {
            if constexpr (std::is_const_v<std::remove_reference_t<decltype(l)>>)
                sec.links.push_back(l);
            else
                sec.links.push_back(std::move(l));
        }
    }
    return pos;
}

}  // namespace mirel
