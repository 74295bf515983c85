#include "exchange/browsertree.h"

#include "catalogue/document.h"
#include "exchange/bookmarks.h"
#include "exchange/htmltext.h"
#include "exchange/scriptlinks.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"

namespace mirel {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Folders nested deeper than any browser makes are read as part of the folder around
// them, as in the bookmark file import, so a hostile store cannot make paths grow
// without end.
constexpr std::size_t kMaxDepth = 64;

}  // namespace

BrowserTreeBuilder::BrowserTreeBuilder(const CodePage& stored, Door door, const std::string& file,
                                       ScriptLinks* scripts, const BookmarkLimits& limits)
    : stored_(stored), door_(door), scripts_(scripts),
      budget_(file, "a folder there", "it", limits) {}

std::string BrowserTreeBuilder::stored(std::string_view utf8) const {
    return BookmarkText(stored_).plainToStored(utf8);
}

std::string BrowserTreeBuilder::outside(std::string_view utf8) const {
    return escapeOutsideText(stored(utf8));
}

void BrowserTreeBuilder::beginTopRoot() {
    Level top;
    top.section = kNone;
    top.entry = kTopBookmarksSection;
    top.lazy = true;
    stack_.push_back(std::move(top));
}

void BrowserTreeBuilder::beginNamedRoot(std::string_view name) {
    Level root;
    root.path = outside(name);
    if (root.path.empty()) root.path = kTopBookmarksSection;
    root.entry = root.path;
    root.section = kNone;
    root.lazy = true;
    stack_.push_back(std::move(root));
}

void BrowserTreeBuilder::endRoot() { stack_.clear(); }

std::size_t BrowserTreeBuilder::sectionOf(Level& level) {
    if (level.section == kNone) {
        budget_.entry(level.entry.size());
        level.section = sections_.size();
        sections_.push_back({level.entry, {}});
    }
    return level.section;
}

void BrowserTreeBuilder::beginFolder(std::string_view title) {
    if (stack_.empty()) beginTopRoot();
    // The innermost level that has a section of its own.
    std::size_t owner = stack_.size() - 1;
    while (owner > 0 && stack_[owner].deep) --owner;
    Level& around = stack_[owner];
    // Folders from the top: a named root is the first of them.
    const std::size_t depth = stack_.size() + (stack_.front().path.empty() ? 0 : 1);
    if (depth > kMaxDepth) {
        Level deep = around;
        deep.deep = true;
        stack_.push_back(std::move(deep));
        return;
    }
    // A root that holds a folder comes before it, as the folder's parent does.
    if (around.lazy && !around.path.empty()) sectionOf(around);
    std::string name = outside(title);
    if (around.path.empty() && name.empty()) name = kTopBookmarksSection;
    Level level;
    level.path = around.path.empty() ? std::move(name) : around.path + " / " + name;
    level.entry = level.path;
    level.section = kNone;
    stack_.push_back(std::move(level));
    // Every folder is a section, an empty one too, as in the bookmark file import.
    sectionOf(stack_.back());
}

void BrowserTreeBuilder::endFolder() {
    if (stack_.size() > 1) stack_.pop_back();
}

void BrowserTreeBuilder::link(std::string_view title, std::string_view url) {
    if (stack_.empty()) beginTopRoot();
    const DoorAddress address = throughDoor(door_, utf16FromUtf8(url), stored_);
    if (address.stored.find_first_not_of(' ') == std::string::npos) return;
    std::size_t owner = stack_.size() - 1;
    while (owner > 0 && stack_[owner].deep) --owner;
    std::string line = address.stored + "|" + outside(title);
    budget_.made(line.size());
    if (address.runsCode && (!scripts_ || !scripts_->admit(stack_[owner].entry, line))) return;
    const std::size_t s = sectionOf(stack_[owner]);
    sections_[s].lines.push_back(std::move(line));
}

std::vector<ImportedSection> BrowserTreeBuilder::take() {
    stack_.clear();
    return std::move(sections_);
}

void mergeImported(std::vector<ImportedSection>&& sections, CatalogueDocument& doc) {
    // The section first, so a link a folder holds twice is added once there too.
    for (ImportedSection& s : sections) {
        doc.merge(s.entry, std::vector<std::string>());
        doc.merge(s.entry, std::move(s.lines));
    }
    doc.RazdelToMain();
}

}  // namespace mirel
