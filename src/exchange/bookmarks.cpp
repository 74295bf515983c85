#include "exchange/bookmarks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "exchange/bookmarkformat.h"
#include "exchange/htmltext.h"
#include "exchange/scriptlinks.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidedoor.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/text.h"

namespace mirel {

namespace {

constexpr int kMaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsAsciiNoCase(s.substr(0, prefix.size()), prefix);
}

// The value of attribute `name` in a tag's attribute text; quoted with " or ', or
// unquoted up to white space. Long values (icons as data URLs) are skipped by memchr.
bool attribute(std::string_view attrs, std::string_view name, std::string_view& value) {
    std::size_t i = 0;
    const std::size_t n = attrs.size();
    while (i < n) {
        while (i < n && (isSpace(attrs[i]) || attrs[i] == '/')) ++i;
        const std::size_t start = i;
        while (i < n && !isSpace(attrs[i]) && attrs[i] != '=' && attrs[i] != '/') ++i;
        const std::string_view key = attrs.substr(start, i - start);
        if (key.empty()) {
            ++i;
            continue;
        }
        while (i < n && isSpace(attrs[i])) ++i;
        std::string_view v;
        if (i < n && attrs[i] == '=') {
            ++i;
            while (i < n && isSpace(attrs[i])) ++i;
            if (i < n && (attrs[i] == '"' || attrs[i] == '\'')) {
                const char q = attrs[i++];
                const void* end = std::memchr(attrs.data() + i, q, n - i);
                const std::size_t e = end ? static_cast<const char*>(end) - attrs.data() : n;
                v = attrs.substr(i, e - i);
                i = e + 1;
            } else {
                const std::size_t s = i;
                while (i < n && !isSpace(attrs[i])) ++i;
                v = attrs.substr(s, i - s);
            }
        }
        if (equalsAsciiNoCase(key, name)) {
            value = v;
            return true;
        }
    }
    return false;
}

// Text runs to the next tag; the line end (and the indentation of the next line) that
// a writer puts before that tag is no part of it (a description always has one, a
// title whose closing tag is missing too).
std::string_view withoutLineEnd(std::string_view t) {
    std::size_t q = t.size();
    while (q > 0 && (t[q - 1] == ' ' || t[q - 1] == '\t')) --q;
    if (q > 0 && t[q - 1] == '\n') {
        --q;
        if (q > 0 && t[q - 1] == '\r') --q;
        return t.substr(0, q);
    }
    if (q > 0 && t[q - 1] == '\r') return t.substr(0, q - 1);
    return t;
}

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMB = std::size_t{1} << 20;
    return bytes % kMB == 0 ? std::to_string(bytes / kMB) + " MB"
                            : std::to_string(bytes) + " bytes";
}

}  // namespace

void ImportBudget::entry(std::size_t bytes) {
    if (bytes > limits_.entry)
        throw Error(what_ + ": " + folder_ + " makes a section name of " + std::to_string(bytes) +
                    " bytes, more than the " + std::to_string(limits_.entry) +
                    " one import may make. Nothing was imported.");
    made(bytes);
}

void ImportBudget::made(std::size_t bytes) {
    made_ += bytes;
    if (made_ > limits_.total)
        throw Error(what_ + ": " + whole_ + " makes more than " + sizeText(limits_.total) +
                    " of sections and links, more than one import may add. Nothing was "
                    "imported.");
}

namespace {

class Parser {
public:
    Parser(std::string_view s, BookmarkText& text, const BookmarkSink& sink,
           const std::string& path, const BookmarkLimits& limits, ScriptLinks* scripts)
        : s_(s), text_(text), sink_(sink),
          budget_("Cannot import " + path, "a folder there", "it", limits), scripts_(scripts) {}

    void run(std::size_t p) {
        const std::size_t n = s_.size();
        while (p < n) {
            const void* lt = std::memchr(s_.data() + p, '<', n - p);
            if (!lt) break;
            p = static_cast<std::size_t>(static_cast<const char*>(lt) - s_.data());
            p = tag(p);
        }
        // Lists left open at the end of the file end there.
        while (!stack_.empty()) closeList();
        flush(outside_);
    }

private:
    struct Level {
        std::string path;   // "" at the top
        std::string entry;  // the section of the folder
        bool top = false;   // links go to the top section
        std::vector<std::string> lines;
        std::size_t owner = 0;  // the level of the folder this list belongs to
        int depth = 0;          // folders from the top
    };

    // The level whose folder the innermost list belongs to.
    Level& current() { return stack_.empty() ? outside_ : stack_[stack_.back().owner]; }

    // Handles the tag at s_[p] == '<'; returns where scanning goes on.
    std::size_t tag(std::size_t p) {
        const std::size_t n = s_.size();
        std::string_view rest = s_.substr(p);
        if (startsWith(rest, "<!--")) {
            std::size_t e = s_.find("-->", p + 4);
            return e == std::string_view::npos ? n : e + 3;
        }
        std::size_t i = p + 1;
        const bool closing = i < n && s_[i] == '/';
        if (closing) ++i;
        const std::size_t nameStart = i;
        while (i < n && isNameChar(s_[i])) ++i;
        const std::string_view name = s_.substr(nameStart, i - nameStart);
        if (name.empty() && !(rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')))
            return p + 1;  // a lone "<" in text
        // The attributes run to the next ">" outside quotes.
        const std::size_t attrStart = i;
        while (i < n && s_[i] != '>') {
            if (s_[i] == '"' || s_[i] == '\'') {
                const void* q = std::memchr(s_.data() + i + 1, s_[i], n - i - 1);
                i = q ? static_cast<std::size_t>(static_cast<const char*>(q) - s_.data()) + 1 : n;
            } else {
                ++i;
            }
        }
        const std::string_view attrs = s_.substr(attrStart, i - attrStart);
        const std::size_t end = i < n ? i + 1 : n;
        if (closing) {
            if (equalsAsciiNoCase(name, "DL")) closeList();
            return end;
        }
        if (equalsAsciiNoCase(name, "A"))
            link(attrs, end);
        else if (equalsAsciiNoCase(name, "H3"))
            folder(attrs, end);
        else if (equalsAsciiNoCase(name, "DL"))
            openList();
        else if (equalsAsciiNoCase(name, "DD"))
            description(end);
        else if (equalsAsciiNoCase(name, "HR"))
            lastLine_ = nullptr;
        else if (equalsAsciiNoCase(name, "META"))
            meta(attrs);
        return end;
    }

    // The text from `from` up to the next tag (a "<" followed by a letter, "/" or "!").
    std::string_view textFrom(std::size_t from) const {
        const std::size_t n = s_.size();
        std::size_t e = from;
        while (e < n) {
            const void* lt = std::memchr(s_.data() + e, '<', n - e);
            if (!lt) {
                e = n;
                break;
            }
            e = static_cast<std::size_t>(static_cast<const char*>(lt) - s_.data());
            if (e + 1 < n && (isNameChar(s_[e + 1]) || s_[e + 1] == '/' || s_[e + 1] == '!')) break;
            ++e;
        }
        return s_.substr(from, std::min(e, n) - from);
    }

    // A folder's section is made where the folder starts, so sections follow the
    // file's order; its links are merged when its list ends.
    void folder(std::string_view attrs, std::size_t end) {
        lastLine_ = nullptr;
        hasPending_ = false;
        const Level& around = current();
        // Folders nested deeper than any browser makes are read as part of the folder
        // around them, so a hostile file cannot make paths grow without end.
        if (around.depth >= kMaxDepth) return;
        std::string name = text_.toStored(withoutLineEnd(textFrom(end)));
        const std::string& parent = around.path;
        if (parent.empty() && name.empty()) name = kTopBookmarksSection;
        Level level;
        level.depth = around.depth + 1;
        level.path = parent.empty() ? std::move(name) : parent + " / " + name;
        level.entry = level.path;
        std::string_view style;
        if (attribute(attrs, kBookmarkStyleAttribute, style) && !style.empty())
            level.entry += "|" + text_.toStored(style);
        budget_.entry(level.entry.size());
        sink_(level.entry, {});
        pending_ = std::move(level);
        hasPending_ = true;
    }

    void openList() {
        lastLine_ = nullptr;
        if (hasPending_) {
            pending_.owner = stack_.size();
            stack_.push_back(std::move(pending_));
            hasPending_ = false;
        } else if (stack_.empty()) {
            Level top;
            top.top = true;
            stack_.push_back(std::move(top));
        } else {
            // A list without a heading belongs to the folder around it.
            Level same;
            same.owner = stack_.back().owner;
            stack_.push_back(std::move(same));
        }
    }

    void closeList() {
        hasPending_ = false;  // a heading without a list: an empty folder
        lastLine_ = nullptr;
        if (stack_.empty()) return;
        if (stack_.back().owner == stack_.size() - 1) flush(stack_.back());
        stack_.pop_back();
    }

    void flush(Level& level) {
        if (level.lines.empty()) return;
        sink_(level.top ? std::string_view(kTopBookmarksSection) : std::string_view(level.entry),
              std::move(level.lines));
        level.lines.clear();
    }

    void link(std::string_view attrs, std::size_t end) {
        hasPending_ = false;
        lastLine_ = nullptr;
        std::string_view href;
        if (!attribute(attrs, "HREF", href)) return;
        const DoorAddress address = throughDoor(Door::BookmarkFile, text_.addressToStored(href));
        if (spaceTrim(address.stored).empty()) return;
        Level& level = current();
        std::string line = address.stored;
        line += '|';
        line += text_.toStored(withoutLineEnd(textFrom(end)));
        budget_.made(line.size());
        if (address.runsCode) {
            const std::string_view entry =
                level.top ? std::string_view(kTopBookmarksSection) : std::string_view(level.entry);
            if (!scripts_ || !scripts_->admit(entry, line)) {
                // Left out with the description that may follow it.
                if (scripts_) lastLine_ = &scripts_->last();
                return;
            }
        }
        if (level.top && !topMade_) {
            sink_(kTopBookmarksSection, {});
            topMade_ = true;
        }
        level.lines.push_back(std::move(line));
        lastLine_ = &level.lines.back();
    }

    void description(std::size_t end) {
        if (!lastLine_) return;  // a folder's description, or a second one
        std::string d = text_.toStored(withoutLineEnd(textFrom(end)));
        if (!blankTrim(d).empty()) {
            budget_.made(d.size() + 1);
            *lastLine_ += "|" + d;
        }
        lastLine_ = nullptr;
    }

    void meta(std::string_view attrs) {
        std::string_view content;
        if (attribute(attrs, "CHARSET", content)) {
            text_.setSourceCharset(content);
            return;
        }
        if (!attribute(attrs, "CONTENT", content)) return;
        const std::string upper = asciiUpper(content);
        const std::size_t at = upper.find("CHARSET=");
        if (at == std::string::npos) return;
        std::string_view cs = content.substr(at + 8);
        text_.setSourceCharset(cs.substr(0, cs.find_first_of("; \t\"'")));
    }

    std::string_view s_;
    BookmarkText& text_;
    const BookmarkSink& sink_;
    ImportBudget budget_;
    ScriptLinks* scripts_;
    std::vector<Level> stack_;
    Level outside_{std::string(), std::string(), true, {}};  // links outside every list
    Level pending_;
    bool hasPending_ = false;
    bool topMade_ = false;
    std::string* lastLine_ = nullptr;  // the link a <DD> describes
};

}  // namespace

void parseBookmarks(std::string_view bytes, const std::string& path, const BookmarkSink& sink,
                    const BookmarkLimits& limits, ScriptLinks* scripts) {
    std::size_t p = 0;
    if (startsWith(bytes, "\xEF\xBB\xBF")) p = 3;
    while (p < bytes.size() && isSpace(bytes[p])) ++p;
    if (!startsWithNoCase(bytes.substr(p), kBookmarkDoctype))
        throw Error(path + " is not a browser bookmark file");
    BookmarkText text(CodePage::active());
    Parser(bytes, text, sink, path, limits, scripts).run(p + kBookmarkDoctype.size());
}

void importBookmarks(const std::string& path, CatalogueDocument& doc, const BookmarkLimits& limits,
                     ScriptLinks* scripts) {
    const std::string bytes = readImportBytes(path);
    // Past the check of its first line the parser accepts anything, so folders are
    // merged as they end and only the open ones' links are ever held. A file refused
    // part way leaves the catalogue as it was: a snapshot costs nothing, and the
    // import's first change copies the list of sections once, never their lines.
    Catalogue& cat = doc.catalogue();
    SectionsSnapshot before = cat.snapshot();
    try {
        parseBookmarks(
            bytes, path,
            [&doc](std::string_view entry, std::vector<std::string>&& lines) {
                doc.merge(entry, std::move(lines));
            },
            limits, scripts);
    } catch (...) {
        cat.restoreSections(std::move(before));
        throw;
    }
    doc.RazdelToMain();
}

}  // namespace mirel
