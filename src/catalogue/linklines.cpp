#include "catalogue/linklines.h"

#include <atomic>
#include <stdexcept>

namespace mirel {

LinkLines::LinkLines(std::vector<std::string> lines) {
    if (lines.empty()) return;
    Builder b;
    b.reserve(lines.size());
    for (std::string& l : lines) b.add(std::move(l));
    *this = b.build();
}

LinkLines::LinkLines(std::initializer_list<std::string_view> lines) {
    if (lines.size() == 0) return;
    Builder b;
    b.reserve(lines.size());
    for (std::string_view l : lines) b.add(std::string(l));
    *this = b.build();
}

std::string_view LinkLines::at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("LinkLines::at");
    return (*this)[i];
}

LinkLines::Ref LinkLines::Ref::make() {
    Ref r;
    r.s_ = new Store;
    return r;
}

void LinkLines::Ref::reset() noexcept {
    if (s_ && s_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s_;
    s_ = nullptr;
}

LinkLines::LinkLines(Ref p, std::size_t first, std::size_t count)
    : p_(std::move(p)), first_(static_cast<std::uint32_t>(first)),
      count_(static_cast<std::uint32_t>(count)) {}

LinkLines::Store& LinkLines::edit() {
    if (!p_) {
        p_ = Ref::make();
        first_ = count_ = 0;
    } else if (p_.shared() || first_ != 0 || count_ != p_->entries.size()) {
        // Only this object's lines are copied; the bytes they view stay shared.
        Ref own = Ref::make();
        own->bytes = p_->bytes;
        const auto from = p_->entries.begin() + static_cast<std::ptrdiff_t>(first_);
        own->entries.assign(from, from + static_cast<std::ptrdiff_t>(count_));
        for (std::uint64_t& e : own->entries) {
            if (!(e & kOwned)) continue;
            own->owned.push_back(p_->owned[static_cast<std::size_t>(e & ~kOwned)]);
            e = kOwned | (own->owned.size() - 1);
        }
        p_ = std::move(own);
        first_ = 0;
    }
    if (p_->entries.size() >= kMaxEntries) throw std::length_error("LinkLines: too many lines");
    return *p_;
}

void LinkLines::push_back(std::string line) {
    Store& s = edit();
    s.entries.push_back(kOwned | s.owned.size());
    s.owned.push_back(std::move(line));
    ++count_;
}

void LinkLines::set(std::size_t i, std::string line) {
    if (i >= size()) throw std::out_of_range("LinkLines::set");
    Store& s = edit();
    std::uint64_t& e = s.entries[first_ + i];
    if (e & kOwned) {
        s.owned[static_cast<std::size_t>(e & ~kOwned)] = std::move(line);
    } else {
        e = kOwned | s.owned.size();
        s.owned.push_back(std::move(line));
    }
}

std::vector<std::string> LinkLines::toVector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::string_view l : *this) out.emplace_back(l);
    return out;
}

std::size_t LinkLines::byteCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < size(); ++i) n += (*this)[i].size();
    return n;
}

bool operator==(const LinkLines& a, const LinkLines& b) {
    if (a.sharesWith(b)) return true;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool operator==(const LinkLines& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

LinkLines::Builder::Builder(std::shared_ptr<const FileBytes> bytes) : bytes_(std::move(bytes)) {}

LinkLines::Builder::Builder(const LinkLines& like) {
    if (like.p_) bytes_ = like.p_->bytes;
}

LinkLines::Store& LinkLines::Builder::store() {
    if (!s_) {
        s_ = Ref::make();
        s_->bytes = bytes_;
        from_ = 0;
    }
    if (s_->entries.size() >= kMaxEntries) throw std::length_error("LinkLines: too many lines");
    return *s_;
}

std::size_t LinkLines::Builder::size() const { return s_ ? s_->entries.size() - from_ : 0; }

void LinkLines::Builder::reserve(std::size_t n) { store().entries.reserve(from_ + n); }

void LinkLines::Builder::addViewSlowly(std::size_t offset, std::size_t length) {
    if (length > kMaxLength || offset > kMaxOffset) {
        add(std::string(bytes_->data() + offset, length));  // past what an entry can say
        return;
    }
    store().entries.push_back((static_cast<std::uint64_t>(offset) << kLengthBits) | length);
}

void LinkLines::Builder::addLineOf(const LinkLines& from, std::size_t i) {
    const std::uint64_t e = from.p_->entries[from.first_ + i];
    if (!(e & kOwned) && bytes_ && from.p_->bytes == bytes_)
        store().entries.push_back(e);
    else
        add(std::string(from[i]));
}

void LinkLines::Builder::add(std::string line) {
    Store& s = store();
    s.entries.push_back(kOwned | s.owned.size());
    s.owned.push_back(std::move(line));
}

LinkLines LinkLines::Builder::cut() {
    const std::size_t n = size();
    if (n == 0) return {};
    LinkLines out(s_, from_, n);
    from_ += n;
    return out;
}

void LinkLines::Builder::discard() {
    if (s_) s_->entries.resize(from_);
}

LinkLines LinkLines::Builder::build() {
    LinkLines out = cut();
    if (s_) {
        std::vector<std::uint64_t>& entries = s_->entries;
        // Only what owned lines are left needs the bytes.
        if (s_->owned.size() == entries.size()) s_->bytes.reset();
        // Room kept for lines that never came is given back when it is much (a copy of
        // every entry; room never filled is never touched).
        if (entries.capacity() > entries.size() + entries.size() / 4 + 1024)
            entries.shrink_to_fit();
    }
    s_.reset();
    from_ = 0;
    return out;
}

}  // namespace mirel
