// The order of the merged sections and of their lines, and the merged file.
#include <algorithm>

#include "catalogue/merge/merge_threeway.h"
#include "platform/text.h"

namespace mirel::merge {

namespace {

bool isBlank(std::string_view l) { return blankTrim(l).empty(); }

// Whether the items that the base knows stand in a different order than there. Those with a
// negative base number are passed over, so adding or deleting alone is no reordering: 1, 4, -1, 5
// is in order, while 1, 4, -1, 2 is not.
template <class ToBase>
bool reordered(Id from, Id to, ToBase&& toBase) {
    Id last = kNone;
    for (Id i = from; i < to; ++i) {
        const Id b = toBase(i);
        if (b < 0) continue;
        if (b < last) return true;
        last = b;
    }
    return false;
}

// Keeps the skeleton's order and puts each wanted item of `other` that it lacks after the item it
// follows there. Skeleton A B C with other A X C gives A X B C; if `alone` holds for B, it gives A
// B X C. `pos` maps an id to its place in the skeleton; it must come in filled with kNone and is
// handed back that way.
template <class Wanted, class Alone>
std::vector<Id> weave(const std::vector<Id>& skeleton, const std::vector<Id>& other,
                      std::vector<Id>& pos, Wanted&& wanted, Alone&& alone) {
    for (std::size_t i = 0; i < skeleton.size(); ++i)
        pos[static_cast<std::size_t>(skeleton[i])] = static_cast<Id>(i);
    std::vector<std::pair<Id, Id>> inserts;  // (after skeleton item, id)
    // Items that come before any shared one keep the anchor -1 and end up in front of the
    // skeleton.
    Id anchor = -1;
    for (Id id : other) {
        if (!wanted(id)) continue;
        const Id p = pos[static_cast<std::size_t>(id)];
        if (p >= 0) {
            anchor = p;
            continue;
        }
        // When both sides added something at the same spot, the leading side's additions come
        // first and stay together.
        while (anchor + 1 < static_cast<Id>(skeleton.size()) &&
               alone(skeleton[static_cast<std::size_t>(anchor) + 1]))
            ++anchor;
        inserts.emplace_back(anchor, id);
    }
    // Clears only the entries set above, so one array can serve every section at the cost of that
    // section's own length.
    for (Id id : skeleton) pos[static_cast<std::size_t>(id)] = kNone;
    if (inserts.empty()) return skeleton;
    // Anchors can run backwards when `other` has a different order. The stable sort keeps items
    // with the same anchor in the order they have in `other`.
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Id> out;
    out.reserve(skeleton.size() + inserts.size());
    std::size_t k = 0;
    for (Id i = -1; i < static_cast<Id>(skeleton.size()); ++i) {
        if (i >= 0) out.push_back(skeleton[static_cast<std::size_t>(i)]);
        for (; k < inserts.size() && inserts[k].first == i; ++k) out.push_back(inserts[k].second);
    }
    return out;
}

}  // namespace

// Works on merged section numbers: below `sb_` they are the base's own, from there on they stand
// for added sections.
std::vector<Id> ThreeWay::sectionOrder() {
    auto oursToBase = [this](Id s) { return mo_.secToBase[static_cast<std::size_t>(s)]; };
    auto theirsToBase = [this](Id s) { return mt_.secToBase[static_cast<std::size_t>(s)]; };
    const bool oRe = reordered(1, so_, oursToBase);
    const bool tRe = reordered(1, static_cast<Id>(t_.secs.size()), theirsToBase);
    const bool oursLead = oRe || !tRe;
    std::vector<Id> ours, theirs;
    for (Id s = 1; s < so_; ++s) ours.push_back(oursSec_[static_cast<std::size_t>(s)]);
    for (Id s = 1; s < static_cast<Id>(t_.secs.size()); ++s)
        theirs.push_back(theirsSec_[static_cast<std::size_t>(s)]);
    std::vector<Id>& skeleton = oursLead ? ours : theirs;
    // The skeleton must lose its dropped sections before weaving, because `wanted` filters only
    // the other side's list.
    std::erase_if(skeleton, [this](Id m) { return !present_[static_cast<std::size_t>(m)]; });
    std::vector<Id> pos(present_.size(), kNone);
    auto wanted = [this](Id m) { return present_[static_cast<std::size_t>(m)] != 0; };
    // A section the leading side added alone.
    auto alone = [this, oursLead](Id m) {
        return m >= sb_ && (oursLead ? secTheirs_ : secOurs_)[static_cast<std::size_t>(m)] < 0;
    };
    std::vector<Id> order = weave(skeleton, oursLead ? theirs : ours, pos, wanted, alone);
    // Section 0 was left out of both lists, as the lines before the first header cannot change
    // place.
    order.insert(order.begin(), 0);
    return order;
}

// Orders the lines of one merged section as sectionOrder() does the sections. `pos` is scratch
// space shared between calls and is all kNone before and after each. A section that neither side
// holds gives an empty list.
std::vector<Id> ThreeWay::lineOrder(Id m, std::vector<Id>& pos) const {
    const Id os = secOurs_[static_cast<std::size_t>(m)];
    const Id ts = secTheirs_[static_cast<std::size_t>(m)];
    auto lines = [&](Side side, Id s) {
        std::vector<Id> ids;
        if (s < 0) return ids;
        const Doc::Sec& sec = (side == kOurs ? o_ : t_).secs[static_cast<std::size_t>(s)];
        ids.reserve(sec.count);
        for (Id l = static_cast<Id>(sec.first); l < static_cast<Id>(sec.first + sec.count); ++l)
            ids.push_back(side == kOurs ? entityOfOurs(l) : entityOfTheirs(l));
        return ids;
    };
    // Only lines that the base has in this very section count as evidence of reordering. A link
    // moved in from elsewhere has a base number too, but it says nothing about the order here.
    auto inSection = [this, m](Id e) {
        return e < nb_ && static_cast<Id>(b_.secOf[static_cast<std::size_t>(e)]) == m ? e : kNone;
    };
    bool oRe = false, tRe = false;
    if (os >= 0) {
        const Doc::Sec& s = o_.secs[static_cast<std::size_t>(os)];
        oRe = reordered(static_cast<Id>(s.first), static_cast<Id>(s.first + s.count),
                        [&](Id l) { return inSection(entityOfOurs(l)); });
    }
    if (ts >= 0) {
        const Doc::Sec& s = t_.secs[static_cast<std::size_t>(ts)];
        tRe = reordered(static_cast<Id>(s.first), static_cast<Id>(s.first + s.count),
                        [&](Id l) { return inSection(entityOfTheirs(l)); });
    }
    // Ours leads unless it lacks the section or only theirs reordered it.
    const bool oursLead = os >= 0 && (oRe || ts < 0 || !tRe);
    std::vector<Id> skeleton = lines(oursLead ? kOurs : kTheirs, oursLead ? os : ts);
    // Lines that were deleted or that now belong to another section drop out here.
    std::erase_if(skeleton, [this, m](Id e) { return loc_[static_cast<std::size_t>(e)] != m; });
    auto wanted = [this, m](Id e) { return loc_[static_cast<std::size_t>(e)] == m; };
    // A line the leading side added alone.
    auto alone = [this, oursLead](Id e) {
        // Ids run through the base's lines, then ours', then theirs': with 10 base lines and 3 of
        // ours, 0 to 9, 10 to 12, and 13 upwards. A line that both sides added is not alone.
        if (oursLead)
            return e >= nb_ && e < nb_ + no_ &&
                   oursAddedIsTheirs_[static_cast<std::size_t>(e - nb_)] < 0;
        return e >= nb_ + no_;
    };
    return weave(skeleton, lines(oursLead ? kTheirs : kOurs, oursLead ? ts : os), pos, wanted,
                 alone);
}

// Chooses whose header a section gets: ours, else theirs, else the base's. It may record a
// conflict on the way, so it should be called once for each section.
std::pair<std::string_view, std::string_view> ThreeWay::header(Id m) {
    const Id os = secOurs_[static_cast<std::size_t>(m)];
    const Id ts = secTheirs_[static_cast<std::size_t>(m)];
    const Doc::Sec* o = os >= 0 ? &o_.secs[static_cast<std::size_t>(os)] : nullptr;
    const Doc::Sec* t = ts >= 0 ? &t_.secs[static_cast<std::size_t>(ts)] : nullptr;
    const Doc::Sec* b = m < sb_ ? &b_.secs[static_cast<std::size_t>(m)] : nullptr;
    const Doc::Sec* pick = o ? o : t ? t : b;
    if (o && t && b && o->entry != t->entry) {
        // If ours still has the base's text, the rename was made by theirs and is taken. If both
        // differ from the base and from each other, ours stays and the conflict is noted.
        if (o->entry == b->entry) {
            pick = t;
        } else if (t->entry != b->entry) {
            conflict(MergeConflict::Kind::Rename, m, {}, o->entry, t->entry);
        }
    }
    return {pick->entry, pick->header};
}

// Puts the merged file together section by section and completes the report. It adds to the counts
// and moves the texts out of the pending conflicts, so it is meant to run once.
void ThreeWay::write(std::string& out) {
    // About the larger side, with room for line ends written anew: never grown, never
    // copied.
    const std::size_t larger = std::max(o_.bytes, t_.bytes);
    out.reserve(larger + larger / 16 + 2 * std::max(o_.lines.size(), t_.lines.size()) + 4096);
    std::vector<Id> pos(loc_.size(), kNone);
    std::vector<std::string_view> entries(present_.size());
    for (Id m : sectionOrder()) {
        std::vector<Id> order = lineOrder(m, pos);
        if (m > 0) {
            const auto [entry, headerLine] = header(m);
            entries[static_cast<std::size_t>(m)] = entry;
            const Id os = secOurs_[static_cast<std::size_t>(m)];
            // Ours has this section under another text, so the new one came from theirs and counts
            // as a change to ours.
            if (os >= 0 && o_.secs[static_cast<std::size_t>(os)].entry != entry)
                ++r_.intoOurs.sectionsRenamed;
            out.append(headerLine);
            out += "\r\n";
        }
        std::string_view last;
        for (Id e : order) {
            last = textOf(e);
            out.append(last);
            out += "\r\n";
        }
        // Every section ends with an empty line, as the catalogue is written.
        if (m > 0 && (order.empty() || !isBlank(last))) out += "\r\n";
    }
    // Pending conflicts hold only a section number, because the final entry texts are settled in
    // the loop above. A negative number, or a section that was not written, gets an empty text.
    for (PendingConflict& p : pending_) {
        const std::string_view entry =
            p.section >= 0 ? entries[static_cast<std::size_t>(p.section)] : std::string_view();
        r_.conflicts.push_back({p.kind, std::string(entry), std::move(p.line), std::move(p.ours),
                                std::move(p.theirs)});
    }
}

}  // namespace mirel::merge
