#pragma once
// A section's link lines, held compactly: lines read from a file are views into the
// file's bytes, held once for the whole catalogue, and a line made or changed since is
// held on its own. Every line costs one 8-byte entry beside its bytes.
//
// Copies share everything until one of them is changed, so a copy of the whole
// catalogue (the page written in a worker, a view that shows a section) costs nothing
// per line, and the shared part is never changed while shared.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filebytes.h"

namespace mirel {

class LinkLines {
public:
    using value_type = std::string_view;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const LinkLines* l, std::size_t i) : l_(l), i_(i) {}
        std::string_view operator*() const { return (*l_)[i_]; }
        std::string_view operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return {l_, i_++}; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { return {l_, i_--}; }
        const_iterator& operator+=(difference_type n) {
            i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.i_ == b.i_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.i_ <=> b.i_;
        }

    private:
        const LinkLines* l_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = const_iterator;

    LinkLines() = default;
    LinkLines(std::vector<std::string> lines);  // NOLINT: a vector of lines is a section's lines
    LinkLines(std::initializer_list<std::string_view> lines);

    std::size_t size() const { return p_ ? p_->entries.size() : 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const { return p_->line(i); }
    // Throws std::out_of_range past the end.
    std::string_view at(std::size_t i) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string line);
    // Replaces line i.
    void set(std::size_t i, std::string line);

    std::vector<std::string> toVector() const;
    // Both are copies of one set of lines, none of them changed since.
    bool sharesWith(const LinkLines& other) const { return p_ == other.p_; }
    // The same for every copy of one set of lines none of which changed since.
    const void* identity() const { return p_.get(); }
    // The bytes of every line together (line ends not counted).
    std::size_t byteCount() const;

    friend bool operator==(const LinkLines& a, const LinkLines& b);
    friend bool operator==(const LinkLines& a, const std::vector<std::string>& b);

    // Builds lines one by one. Lines of the bytes given at construction, or of lines
    // that view the same bytes, are kept as views; any other is copied.
    class Builder {
    public:
        Builder() = default;
        explicit Builder(std::shared_ptr<const FileBytes> bytes);
        // The views of `like` can be taken as they are.
        explicit Builder(const LinkLines& like);
        void reserve(std::size_t n);
        // A view of bytes [offset, offset + length) of the builder's bytes.
        void addView(std::size_t offset, std::size_t length);
        // Line i of `from`, as a view when it is one into the builder's bytes.
        void addLineOf(const LinkLines& from, std::size_t i);
        void add(std::string line);
        std::size_t size() const { return entries_.size(); }
        // Takes the lines away; the builder is empty again after it.
        LinkLines build();

    private:
        std::shared_ptr<const FileBytes> bytes_;
        std::vector<std::uint64_t> entries_;
        std::vector<std::string> owned_;
    };

private:
    // An entry is a view (offset and length into `bytes`) or the index of a line of
    // `owned`, told apart by the top bit.
    static constexpr std::uint64_t kOwned = std::uint64_t{1} << 63;
    static constexpr int kLengthBits = 24;
    static constexpr std::uint64_t kMaxLength = (std::uint64_t{1} << kLengthBits) - 1;
    static constexpr std::uint64_t kMaxOffset = (std::uint64_t{1} << (63 - kLengthBits)) - 1;

    struct Store {
        std::shared_ptr<const FileBytes> bytes;
        std::vector<std::uint64_t> entries;
        std::vector<std::string> owned;

        std::string_view line(std::size_t i) const {
            const std::uint64_t e = entries[i];
            if (e & kOwned) return owned[static_cast<std::size_t>(e & ~kOwned)];
            return {bytes->data() + (e >> kLengthBits), static_cast<std::size_t>(e & kMaxLength)};
        }
    };
    explicit LinkLines(std::shared_ptr<Store> p) : p_(std::move(p)) {}
    // The store to change: this object's own, copied first while another copy shares it.
    Store& edit();

    std::shared_ptr<Store> p_;
};

}  // namespace mirel
