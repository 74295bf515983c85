#pragma once
// A section's link lines, held compactly: lines read from a file are views into the
// file's bytes, held once for the whole catalogue, and a line made or changed since is
// held on its own. Every line costs one 8-byte entry beside its bytes, and the
// sections of one file read share one store of entries, each a range of it, so a
// section costs no allocation of its own.
//
// Copies share everything until one of them is changed, so a copy of the whole
// catalogue (the page written in a worker, a view that shows a section) costs nothing
// per line, and the shared part is never changed while shared.
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/filebytes.h"

namespace mirel {

class LinkLines {
    struct Store;
    // A counted reference to a store: one pointer, so a section's lines take 16 bytes.
    class Ref {
    public:
        Ref() = default;
        static Ref make();
        Ref(const Ref& o) noexcept : s_(o.s_) {
            if (s_) s_->refs.fetch_add(1, std::memory_order_relaxed);
        }
        Ref(Ref&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
        Ref& operator=(Ref o) noexcept {
            std::swap(s_, o.s_);
            return *this;
        }
        ~Ref() { reset(); }
        void reset() noexcept;
        Store* get() const { return s_; }
        Store* operator->() const { return s_; }
        Store& operator*() const { return *s_; }
        explicit operator bool() const { return s_ != nullptr; }
        friend bool operator==(const Ref& a, const Ref& b) { return a.s_ == b.s_; }
        // Another reference holds the store too. Seeing none also sees everything the
        // others did before they let go.
        bool shared() const { return s_->refs.load(std::memory_order_acquire) > 1; }

    private:
        Store* s_ = nullptr;
    };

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

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](std::size_t i) const { return p_->line(first_ + i); }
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
    bool sharesWith(const LinkLines& other) const {
        return p_ == other.p_ && first_ == other.first_ && count_ == other.count_;
    }
    // The same for every copy of one set of lines none of which changed since, and
    // different for any other set while both are held.
    struct Identity {
        const void* store = nullptr;
        std::size_t first = 0, count = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
        struct Hash {
            std::size_t operator()(const Identity& id) const {
                return std::hash<const void*>()(id.store) ^ (id.first * 0x9E3779B97F4A7C15ull);
            }
        };
    };
    Identity identity() const { return {p_.get(), first_, count_}; }
    // The bytes of every line together (line ends not counted).
    std::size_t byteCount() const;

    friend bool operator==(const LinkLines& a, const LinkLines& b);
    friend bool operator==(const LinkLines& a, const std::vector<std::string>& b);

    // Builds lines one by one. Lines of the bytes given at construction, or of lines
    // that view the same bytes, are kept as views; any other is copied.
    //
    // A reader of a whole file cuts one section after another from one builder: every
    // cut shares the builder's store, so a section costs no allocation. The store
    // grows while the builder adds, so the cuts must not reach another thread until
    // the builder is done.
    class Builder {
    public:
        Builder() = default;
        explicit Builder(std::shared_ptr<const FileBytes> bytes);
        // The views of `like` can be taken as they are.
        explicit Builder(const LinkLines& like);
        void reserve(std::size_t n);
        // A view of bytes [offset, offset + length) of the builder's bytes. Inline for
        // the common case: the millions of short lines of a large file pay no call each.
        void addView(std::size_t offset, std::size_t length) {
            if (s_ && length <= kMaxLength && offset <= kMaxOffset &&
                s_->entries.size() < kMaxEntries) {
                s_->entries.push_back((std::uint64_t{offset} << kLengthBits) | length);
                return;
            }
            addViewSlowly(offset, length);
        }
        // Line i of `from`, as a view when it is one into the builder's bytes.
        void addLineOf(const LinkLines& from, std::size_t i);
        void add(std::string line);
        // The lines added since the last cut or build.
        std::size_t size() const;
        // Takes the lines away; the builder is empty again after it.
        LinkLines build();
        // Takes the lines added since the last cut as one range of the shared store.
        LinkLines cut();
        // Forgets the lines added since the last cut.
        void discard();

    private:
        Store& store();
        void addViewSlowly(std::size_t offset, std::size_t length);
        std::shared_ptr<const FileBytes> bytes_;
        Ref s_;
        std::size_t from_ = 0;  // where the lines since the last cut begin
    };

private:
    // An entry is a view (offset and length into `bytes`) or the index of a line of
    // `owned`, told apart by the top bit.
    static constexpr std::uint64_t kOwned = std::uint64_t{1} << 63;
    static constexpr int kLengthBits = 24;
    static constexpr std::uint64_t kMaxLength = (std::uint64_t{1} << kLengthBits) - 1;
    static constexpr std::uint64_t kMaxOffset = (std::uint64_t{1} << (63 - kLengthBits)) - 1;
    // Ranges of a store are counted in 32 bits; a store never holds more entries.
    static constexpr std::size_t kMaxEntries = 0xFFFFFFFFu;

    struct Store {
        std::atomic<std::size_t> refs{1};
        std::shared_ptr<const FileBytes> bytes;
        std::vector<std::uint64_t> entries;
        std::vector<std::string> owned;

        std::string_view line(std::size_t i) const {
            const std::uint64_t e = entries[i];
            if (e & kOwned) return owned[static_cast<std::size_t>(e & ~kOwned)];
            return {bytes->data() + (e >> kLengthBits), static_cast<std::size_t>(e & kMaxLength)};
        }
    };
    LinkLines(Ref p, std::size_t first, std::size_t count);
    // The store to change: this object's own, holding only its lines, copied first
    // while another copy shares it or it holds other lines too.
    Store& edit();

    Ref p_;
    std::uint32_t first_ = 0;  // the lines are entries [first_, first_ + count_) of p_
    std::uint32_t count_ = 0;
};

}  // namespace mirel
