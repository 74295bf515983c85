#include "ui/text/textlines.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/text.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

// Characters of converted section lines kept for the next paint.
constexpr qsizetype kShownCacheChars = 4 * 1024 * 1024;

}  // namespace

void TextLines::reset(const LinkLines& lines) {
    base_ = lines;
    refs_ = {};
    owned_ = {};
    free_ = {};
    undo_ = {};
    redo_ = {};
    joinable_ = false;
    modified_ = false;
    shown_.clear();
    shownChars_ = 0;
}

void TextLines::resetText(const QString& text) {
    reset({});
    ensureRefs();
    put({0, 0}, pieceOf(text));
    modified_ = true;
}

qsizetype TextLines::lineCount() const {
    if (!refs_.empty()) return static_cast<qsizetype>(refs_.size());
    return std::max<qsizetype>(1, static_cast<qsizetype>(base_.size()));
}

TextLines::Ref TextLines::ref(qsizetype i) const {
    return refs_.empty() ? static_cast<Ref>(i) : refs_[static_cast<std::size_t>(i)];
}

QString TextLines::line(qsizetype i) const {
    const Ref r = ref(i);
    if (r < 0) return owned_[static_cast<std::size_t>(-1 - r)];
    const auto at = static_cast<std::size_t>(r);
    if (at >= base_.size()) return {};  // the one empty line of an empty section
    auto found = shown_.find(at);
    if (found != shown_.end()) return found->second;
    QString s = toQ(base_[at]);
    if (shownChars_ + s.size() > kShownCacheChars) {
        shown_.clear();
        shownChars_ = 0;
    }
    shownChars_ += s.size();
    shown_.emplace(at, s);
    return s;
}

TextPos TextLines::end() const {
    const qsizetype last = lineCount() - 1;
    return {last, lineLength(last)};
}

TextPos TextLines::clamp(TextPos p) const {
    p.line = std::clamp<qsizetype>(p.line, 0, lineCount() - 1);
    p.column = std::clamp<qsizetype>(p.column, 0, lineLength(p.line));
    return p;
}

QString TextLines::text(TextPos a, TextPos b) const {
    a = clamp(a);
    b = clamp(b);
    if (b < a) std::swap(a, b);
    if (a.line == b.line) return line(a.line).mid(a.column, b.column - a.column);
    QString out = line(a.line).mid(a.column);
    for (qsizetype i = a.line + 1; i < b.line; ++i) {
        out += QLatin1Char('\n');
        out += line(i);
    }
    out += QLatin1Char('\n');
    out += line(b.line).left(b.column);
    return out;
}

void TextLines::ensureRefs() {
    if (!refs_.empty()) return;
    if (base_.empty()) {
        refs_.push_back(hold(QString()));
        return;
    }
    refs_.resize(base_.size());
    std::iota(refs_.begin(), refs_.end(), Ref{0});
}

TextLines::Ref TextLines::hold(QString text) {
    std::size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        owned_[slot] = std::move(text);
    } else {
        slot = owned_.size();
        owned_.push_back(std::move(text));
    }
    return -1 - static_cast<Ref>(slot);
}

void TextLines::release(Ref r) {
    if (r >= 0) return;
    const auto slot = static_cast<std::size_t>(-1 - r);
    owned_[slot] = QString();
    free_.push_back(slot);
}

void TextLines::release(Piece& p) {
    for (Ref r : p.lines) release(r);
    p.lines.clear();
}

void TextLines::setLine(qsizetype i, QString text) {
    Ref& r = refs_[static_cast<std::size_t>(i)];
    if (r < 0)
        owned_[static_cast<std::size_t>(-1 - r)] = std::move(text);
    else
        r = hold(std::move(text));
}

TextLines::Piece TextLines::pieceOf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : t)
        if (c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    Piece p;
    const qsizetype first = t.indexOf(QLatin1Char('\n'));
    if (first < 0) {
        p.head = std::move(t);
        return p;
    }
    p.multiLine = true;
    p.head = t.left(first);
    qsizetype from = first + 1;
    for (;;) {
        const qsizetype next = t.indexOf(QLatin1Char('\n'), from);
        if (next < 0) break;
        p.lines.push_back(hold(t.mid(from, next - from)));
        from = next + 1;
    }
    p.tail = t.mid(from);
    return p;
}

TextLines::Piece TextLines::cut(TextPos a, TextPos b) {
    Piece p;
    QString la = line(a.line);
    if (a.line == b.line) {
        p.head = la.mid(a.column, b.column - a.column);
        if (!p.head.isEmpty()) {
            la.remove(a.column, b.column - a.column);
            setLine(a.line, std::move(la));
        }
        return p;
    }
    const QString lb = line(b.line);
    p.multiLine = true;
    p.head = la.mid(a.column);
    p.tail = lb.left(b.column);
    const auto first = refs_.begin() + a.line + 1;
    const auto last = refs_.begin() + b.line;
    p.lines.assign(first, last);
    setLine(a.line, la.left(a.column) + lb.mid(b.column));
    release(*last);
    refs_.erase(first, last + 1);
    return p;
}

TextPos TextLines::put(TextPos at, Piece&& p) {
    QString la = line(at.line);
    if (!p.multiLine) {
        if (p.head.isEmpty()) return at;
        la.insert(at.column, p.head);
        setLine(at.line, std::move(la));
        return {at.line, at.column + p.head.size()};
    }
    const QString suffix = la.mid(at.column);
    la.truncate(at.column);
    la += p.head;
    setLine(at.line, std::move(la));
    std::vector<Ref> in = std::move(p.lines);
    p.lines.clear();
    in.push_back(hold(p.tail + suffix));
    refs_.insert(refs_.begin() + at.line + 1, in.begin(), in.end());
    return {at.line + static_cast<qsizetype>(in.size()), p.tail.size()};
}

void TextLines::dropRedo() {
    for (Step& s : redo_) release(s.other);
    redo_.clear();
}

TextPos TextLines::replace(TextPos a, TextPos b, const QString& text, Edit kind) {
    a = clamp(a);
    b = clamp(b);
    if (b < a) std::swap(a, b);
    if (a == b && text.isEmpty()) return a;
    ensureRefs();
    modified_ = true;
    dropRedo();
    if (joinable_ && !undo_.empty() && undo_.back().kind == kind) {
        Step& last = undo_.back();
        const bool oneLine = !text.contains(QLatin1Char('\n')) &&
                             !text.contains(QLatin1Char('\r')) && a.line == b.line;
        if (kind == Edit::Typing && oneLine && a == b && a == last.end) {
            last.end = put(a, pieceOf(text));
            return last.end;
        }
        if (kind == Edit::Erasing && oneLine && text.isEmpty() && last.at == last.end &&
            !last.other.multiLine) {
            if (b == last.at) {  // erasing backwards
                Piece p = cut(a, b);
                last.other.head.prepend(p.head);
                last.at = last.end = a;
                return a;
            }
            if (a == last.at) {  // erasing forwards
                Piece p = cut(a, b);
                last.other.head += p.head;
                return a;
            }
        }
    }
    Step s;
    s.at = a;
    s.kind = kind;
    s.other = cut(a, b);
    s.end = put(a, pieceOf(text));
    const TextPos end = s.end;
    undo_.push_back(std::move(s));
    joinable_ = kind != Edit::Other;
    return end;
}

bool TextLines::undo(TextPos& caret) {
    if (undo_.empty()) return false;
    Step s = std::move(undo_.back());
    undo_.pop_back();
    Piece now = cut(s.at, s.end);
    s.end = put(s.at, std::move(s.other));
    s.other = std::move(now);
    caret = s.end;
    redo_.push_back(std::move(s));
    joinable_ = false;
    modified_ = true;
    return true;
}

bool TextLines::redo(TextPos& caret) {
    if (redo_.empty()) return false;
    Step s = std::move(redo_.back());
    redo_.pop_back();
    Piece now = cut(s.at, s.end);
    s.end = put(s.at, std::move(s.other));
    s.other = std::move(now);
    caret = s.end;
    undo_.push_back(std::move(s));
    joinable_ = false;
    modified_ = true;
    return true;
}

LinkLines TextLines::stored() const {
    LinkLines::Builder out(base_);
    const qsizetype n = lineCount();
    out.reserve(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const Ref r = ref(i);
        if (r >= 0) {
            const auto at = static_cast<std::size_t>(r);
            if (at < base_.size() && !spaceTrim(base_[at]).empty()) out.addLineOf(base_, at);
            continue;
        }
        std::string l = fromQ(owned_[static_cast<std::size_t>(-1 - r)]);
        if (!spaceTrim(l).empty()) out.add(std::move(l));
    }
    return out.build();
}

}  // namespace mirel
