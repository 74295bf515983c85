#pragma once
// The section list's items or the style-name list: field 1 or field 2 of every entry
// text as the catalogue held them when the list was built. Until an item is set,
// moved or removed on its own, the list reads them from a snapshot of the sections,
// so building it costs nothing per section; after that it holds its items itself.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/section.h"

namespace mirel {

class SectionNames {
public:
    SectionNames() = default;
    // Field `fieldIndex` of the entry texts of `sections`.
    SectionNames(SectionsSnapshot sections, int fieldIndex);
    // Items of its own.
    SectionNames(std::vector<std::string> items);  // NOLINT: a vector of names is a list

    std::size_t size() const { return own_ ? items_.size() : base_ ? base_->size() : 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const;
    // Throws std::out_of_range past the end.
    std::string_view at(std::size_t i) const;
    std::string_view back() const { return (*this)[size() - 1]; }

    void set(std::size_t i, std::string text);
    void swap(std::size_t i, std::size_t j);
    void erase(std::size_t i);
    void clear();

    std::vector<std::string> toVector() const;
    friend bool operator==(const SectionNames& a, const std::vector<std::string>& b);

private:
    // The items become the list's own.
    void own();
    SectionsSnapshot base_;
    int field_ = 1;
    bool own_ = false;
    std::vector<std::string> items_;
};

}  // namespace mirel
