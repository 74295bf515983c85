#include "catalogue/sectionnames.h"

#include <stdexcept>
#include <utility>

#include "platform/text.h"

namespace mirel {

SectionNames::SectionNames(SectionsSnapshot sections, int fieldIndex)
    : base_(std::move(sections)), field_(fieldIndex) {}

SectionNames::SectionNames(std::vector<std::string> items) : own_(true), items_(std::move(items)) {}

std::string_view SectionNames::operator[](std::size_t i) const {
    if (own_) return items_[i];
    return field((*base_)[i].entry, field_);
}

std::string_view SectionNames::at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("SectionNames::at");
    return (*this)[i];
}

void SectionNames::own() {
    if (own_) return;
    items_ = toVector();
    base_.reset();
    own_ = true;
}

void SectionNames::set(std::size_t i, std::string text) {
    own();
    items_.at(i) = std::move(text);
}

void SectionNames::swap(std::size_t i, std::size_t j) {
    own();
    std::swap(items_.at(i), items_.at(j));
}

void SectionNames::erase(std::size_t i) {
    own();
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

void SectionNames::clear() {
    base_.reset();
    items_.clear();
    own_ = false;
}

std::vector<std::string> SectionNames::toVector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

bool operator==(const SectionNames& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace mirel
