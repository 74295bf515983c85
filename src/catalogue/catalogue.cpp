#include "catalogue/catalogue.h"

#include <atomic>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/codepage/codepage.h"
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

Catalogue::Catalogue() : sections_(std::make_shared<Sections>()) {}
Catalogue::~Catalogue() = default;

Sections& Catalogue::edit() {
    if (sections_.use_count() > 1) {
        sections_ = std::make_shared<Sections>(*sections_);
    } else {
        // The snapshots are gone; whatever they read happened before they let go.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    // Made without const above or in the constructor, and held by nobody else.
    return const_cast<Sections&>(*sections_);
}

void Catalogue::dropIndex() {
    index_.reset();
    ++revision_;
}

void Catalogue::clear() {
    dropIndex();
    if (sections_.use_count() > 1)
        sections_ = std::make_shared<Sections>();
    else
        edit().clear();
    preamble.clear();
}

void Catalogue::reserve(std::size_t sections) { edit().reserve(sections); }

void Catalogue::append(Section s) {
    dropIndex();
    edit().push_back(std::move(s));
}

void Catalogue::remove(std::size_t i) {
    dropIndex();
    Sections& all = edit();
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
}

void Catalogue::swap(std::size_t i, std::size_t j) {
    dropIndex();
    Sections& all = edit();
    std::swap(all.at(i), all.at(j));
}

void Catalogue::setEntry(std::size_t i, std::string entry) {
    dropIndex();
    edit().at(i).entry = std::move(entry);
}

void Catalogue::setLinks(std::size_t i, LinkLines links) {
    dropIndex();
    edit().at(i).links = std::move(links);
}

void Catalogue::restoreSections(Sections sections) {
    dropIndex();
    sections_ = std::make_shared<Sections>(std::move(sections));
}

void Catalogue::restoreSections(SectionsSnapshot sections) {
    dropIndex();
    sections_ = sections ? std::move(sections) : std::make_shared<Sections>();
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
    Sections& all = edit();
    if (!index_) {
        index_ = std::make_unique<Index>();
        index_->sections.reserve(all.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            index_->sections.emplace(cp.foldKey(all[i].entry), i);
    }
    std::string key = cp.foldKey(entry);
    auto found = index_->sections.find(key);
    if (found == index_->sections.end()) {
        all.push_back(Section{std::string(entry), std::forward<Lines>(lines)});
        std::size_t pos = all.size() - 1;
        index_->sections.emplace(std::move(key), pos);
        return pos;
    }
    std::size_t pos = found->second;
    Section& sec = all[pos];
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
