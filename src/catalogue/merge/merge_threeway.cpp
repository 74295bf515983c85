/*
 * Decides for each line of a base and two matched sides which merged section it goes to and whose
 * text it takes, then counts what that changes. Sections and lines of all three documents are
 * numbered in common id ranges, so the steps share plain vectors indexed by merged id. The order
 * in run is fixed: pairing added lines needs the section ids, placing needs the pairs, the
 * surviving sections follow from the placed lines, and counting needs all of these. Where both
 * sides changed the same thing differently, ours wins and the conflict goes to pending_.
 */
#include <algorithm>
#include <unordered_map>

#include "catalogue/merge/merge_threeway.h"

namespace mirel::merge {

void ThreeWay::run(std::string& out) {
    mapSections();
    pairAddedLines();
    placeEntities();
    markSections();
    count();
    write(out);
}

// With 3 base sections and 4 in ours, a new section 3 of ours gets id 3 + 3 = 6 and an unpaired
// new section 3 of theirs gets 3 + 4 + 3 = 10. The ids have gaps: the slot of a side's section
// that matched the base stays kNone in both inverse maps.
void ThreeWay::mapSections() {
    oursSec_.resize(o_.secs.size());
    theirsSec_.resize(t_.secs.size());
    const std::size_t all = b_.secs.size() + o_.secs.size() + t_.secs.size();
    secOurs_.assign(all, kNone);
    secTheirs_.assign(all, kNone);
    std::unordered_map<std::string_view, std::vector<Id>> added;
    // Goes backwards so that back() below yields the earliest unused section: repeated entries
    // pair up in file order. Section 0 is left out.
    for (Id s = static_cast<Id>(o_.secs.size()); s-- > 1;) {
        const Id bs = mo_.secToBase[static_cast<std::size_t>(s)];
        oursSec_[static_cast<std::size_t>(s)] = bs >= 0 ? bs : sb_ + s;
        if (bs < 0) added[o_.secs[static_cast<std::size_t>(s)].entry].push_back(s);
    }
    // Section 0 stands for itself in all three documents without asking the match, so each side
    // must have at least one section.
    oursSec_[0] = 0;
    theirsSec_[0] = 0;
    for (std::size_t s = 1; s < t_.secs.size(); ++s) {
        const Id bs = mt_.secToBase[s];
        Id m = bs;
        if (bs < 0) {
            // The same new section on both sides is one section.
            auto found = added.find(t_.secs[s].entry);
            if (found != added.end() && !found->second.empty()) {
                m = sb_ + found->second.back();
                // Each section of ours is used up by one of theirs; a further one with the same
                // entry gets an id of its own.
                found->second.pop_back();
            } else {
                m = sb_ + so_ + static_cast<Id>(s);
            }
        }
        theirsSec_[s] = m;
    }
    for (std::size_t s = 0; s < o_.secs.size(); ++s)
        secOurs_[static_cast<std::size_t>(oursSec_[s])] = static_cast<Id>(s);
    for (std::size_t s = 0; s < t_.secs.size(); ++s)
        secTheirs_[static_cast<std::size_t>(theirsSec_[s])] = static_cast<Id>(s);
}

Id ThreeWay::entityOfOurs(Id l) const {
    const Id b = mo_.lineToBase[static_cast<std::size_t>(l)];
    return b >= 0 ? b : nb_ + l;
}

Id ThreeWay::entityOfTheirs(Id l) const {
    const Id b = mt_.lineToBase[static_cast<std::size_t>(l)];
    if (b >= 0) return b;
    const Id o = theirsAddedIsOurs_[static_cast<std::size_t>(l)];
    return o >= 0 ? nb_ + o : nb_ + no_ + l;
}

// Undoes entityOfOurs. A line of ours that matched the base leaves its id in the added range
// vacant; answering kNone there keeps it from being counted twice.
Id ThreeWay::oursLineOf(Id e) const {
    if (e < nb_) return mo_.baseLineTo[static_cast<std::size_t>(e)];
    if (e >= nb_ + no_ || mo_.lineToBase[static_cast<std::size_t>(e - nb_)] >= 0) return kNone;
    return e - nb_;
}

void ThreeWay::pairAddedLines() {
    theirsAddedIsOurs_.assign(t_.lines.size(), kNone);
    oursAddedIsTheirs_.assign(o_.lines.size(), kNone);
    // First within one merged section, then a link that the sides put in different
    // sections: it is still one link, where ours put it.
    for (const bool sameSection : {true, false}) {
        auto collect = [sameSection](const Doc& d, const Match& m, const std::vector<Id>& secMap,
                                     const std::vector<Id>& paired) {
            std::vector<std::pair<std::uint64_t, Id>> out;
            for (std::size_t l = 0; l < d.lines.size(); ++l) {
                if (m.lineToBase[l] >= 0 || paired[l] >= 0) continue;
                const merge::Key k = merge::keyOf(d.lines[l]);
                // Across sections only links are paired; other lines with equal keys stay
                // separate.
                if (!sameSection && !k.link) continue;
                const std::uint64_t sec =
                    sameSection ? static_cast<std::uint64_t>(secMap[d.secOf[l]]) : 0;
                // Mixing in the section gives equal keys in different sections different hashes,
                // which keeps the runs short. The second pass uses 0, so the section plays no
                // part.
                out.emplace_back(merge::hashOf(k) ^ (sec * 0x9E3779B97F4A7C15ull),
                                 static_cast<Id>(l));
            }
            // Equal hashes end up in line order, so repeated lines pair first with first.
            std::sort(out.begin(), out.end());
            return out;
        };
        const auto ours = collect(o_, mo_, oursSec_, oursAddedIsTheirs_);
        // The second pass takes its candidates from what the first left over, so it would find
        // none either.
        if (ours.empty()) return;
        const auto theirs = collect(t_, mt_, theirsSec_, theirsAddedIsOurs_);
        std::size_t i = 0, free = 0;
        for (const auto& [h, tl] : theirs) {
            while (i < ours.size() && ours[i].first < h) ++i;
            // The paired ones at the front of a run of one hash are passed once.
            if (free < i) free = i;
            // Without this, a thousand copies of one line on both sides would make each search
            // step over all the pairs made before it.
            while (free < ours.size() && ours[free].first == h &&
                   oursAddedIsTheirs_[static_cast<std::size_t>(ours[free].second)] >= 0)
                ++free;
            const merge::Key tk = merge::keyOf(t_.lines[static_cast<std::size_t>(tl)]);
            const Id tsec = theirsSec_[t_.secOf[static_cast<std::size_t>(tl)]];
            for (std::size_t j = free; j < ours.size() && ours[j].first == h; ++j) {
                const Id ol = ours[j].second;
                if (oursAddedIsTheirs_[static_cast<std::size_t>(ol)] >= 0) continue;
                // Equal hashes prove nothing by themselves: the section and the key are compared
                // for real before two lines become one.
                if (sameSection && oursSec_[o_.secOf[static_cast<std::size_t>(ol)]] != tsec)
                    continue;
                if (!(merge::keyOf(o_.lines[static_cast<std::size_t>(ol)]) == tk)) continue;
                // Both maps are set together. Equal keys may still have different text, which
                // placeEntities reports.
                oursAddedIsTheirs_[static_cast<std::size_t>(ol)] = tl;
                theirsAddedIsOurs_[static_cast<std::size_t>(tl)] = ol;
                break;
            }
        }
    }
}

// Ours' entry comes first, so a section that only theirs renamed appears in conflicts under ours'
// name; the base's serves when neither side has the section.
std::string_view ThreeWay::sectionEntry(Id m) const {
    const Id os = secOurs_[static_cast<std::size_t>(m)];
    if (os >= 0) return o_.secs[static_cast<std::size_t>(os)].entry;
    const Id ts = secTheirs_[static_cast<std::size_t>(m)];
    if (ts >= 0) return t_.secs[static_cast<std::size_t>(ts)].entry;
    return m < sb_ ? b_.secs[static_cast<std::size_t>(m)].entry : std::string_view();
}

// Covers the three id ranges in turn. Slots left at kNone are dropped base lines and vacant ids of
// lines that live under another id.
void ThreeWay::placeEntities() {
    const std::size_t n = static_cast<std::size_t>(nb_ + no_) + t_.lines.size();
    loc_.assign(n, kNone);
    text_.assign(n, {});
    for (Id e = 0; e < nb_; ++e) placeBaseLine(e);
    for (Id l = 0; l < no_; ++l) {
        if (mo_.lineToBase[static_cast<std::size_t>(l)] >= 0) continue;
        const Id e = nb_ + l;
        loc_[static_cast<std::size_t>(e)] = oursSec_[o_.secOf[static_cast<std::size_t>(l)]];
        text_[static_cast<std::size_t>(e)] = {kOurs, l};
        const Id tl = oursAddedIsTheirs_[static_cast<std::size_t>(l)];
        if (tl >= 0) {
            const Id tm = theirsSec_[t_.secOf[static_cast<std::size_t>(tl)]];
            const Id om = loc_[static_cast<std::size_t>(e)];
            if (tm != om)
                conflict(MergeConflict::Kind::Move, om, o_.lines[static_cast<std::size_t>(l)],
                         sectionEntry(om), sectionEntry(tm));
        }
        // Tested apart from the move: a link added to different sections with different text gives
        // both conflicts, and keeps ours' section and text.
        if (tl >= 0 &&
            o_.lines[static_cast<std::size_t>(l)] != t_.lines[static_cast<std::size_t>(tl)])
            conflict(MergeConflict::Kind::Added, loc_[static_cast<std::size_t>(e)], {},
                     o_.lines[static_cast<std::size_t>(l)], t_.lines[static_cast<std::size_t>(tl)]);
    }
    for (Id l = 0; l < static_cast<Id>(t_.lines.size()); ++l) {
        const Id e = entityOfTheirs(l);
        // Base lines and paired lines already have their place; overwriting it here would let
        // theirs win.
        if (e < nb_ + no_) continue;
        loc_[static_cast<std::size_t>(e)] = theirsSec_[t_.secOf[static_cast<std::size_t>(l)]];
        text_[static_cast<std::size_t>(e)] = {kTheirs, l};
    }
}

// Place and text are decided separately, so changes of both kinds combine: if ours moved a link
// from section 2 to 5 and theirs reworded it, it lands in 5 with theirs' text.
void ThreeWay::placeBaseLine(Id e) {
    const std::size_t ue = static_cast<std::size_t>(e);
    const Id bs = static_cast<Id>(b_.secOf[ue]);
    const Id o = mo_.baseLineTo[ue], t = mt_.baseLineTo[ue];
    const std::string_view bt = b_.lines[ue];
    const Id om = o >= 0 ? oursSec_[o_.secOf[static_cast<std::size_t>(o)]] : kNone;
    const Id tm = t >= 0 ? theirsSec_[t_.secOf[static_cast<std::size_t>(t)]] : kNone;
    // A side without the line borrows the base's text, so the comparisons below have something to
    // read; the index tests keep it from counting as touched.
    const std::string_view ot = o >= 0 ? o_.lines[static_cast<std::size_t>(o)] : bt;
    const std::string_view tt = t >= 0 ? t_.lines[static_cast<std::size_t>(t)] : bt;
    const bool oTouched = o >= 0 && (om != bs || ot != bt);
    const bool tTouched = t >= 0 && (tm != bs || tt != bt);
    Id where = bs;
    // Returning early leaves loc_ at kNone, which means dropped.
    if (o < 0 && t < 0) return;
    if (o < 0 || t < 0) {
        // Deleted on one side: it stays only if the other side changed it.
        if (o < 0 && !tTouched) return;
        if (t < 0 && !oTouched) return;
        where = o < 0 ? tm : om;
    } else if (om != bs && tm != bs && om != tm) {
        where = om;
        // Only for two different targets; when both sides moved the line to the same section, the
        // next branch takes it.
        conflict(MergeConflict::Kind::Move, om, ot, sectionEntry(om), sectionEntry(tm));
    } else {
        where = om != bs ? om : tm;
    }
    loc_[ue] = where;
    Ref text{kBase, e};
    // One branch a rule, in the rules' order: two of them take theirs.
    if (o < 0) {  // NOLINT(bugprone-branch-clone)
        text = {kTheirs, t};
    } else if (t < 0 || ot == tt || tt == bt) {
        // Also covers both sides having made the same edit, which is no conflict.
        text = {kOurs, o};
    } else if (ot == bt) {
        text = {kTheirs, t};
    } else {
        text = {kOurs, o};
        conflict(MergeConflict::Kind::Edit, where, {}, ot, tt);
    }
    text_[ue] = text;
}

void ThreeWay::conflict(MergeConflict::Kind kind, Id m, std::string_view line,
                        std::string_view ours, std::string_view theirs) {
    pending_.push_back({kind, m, std::string(line), std::string(ours), std::string(theirs)});
}

// Only for entities with a place: a dropped one has no line index in text_.
std::string_view ThreeWay::textOf(Id e) const {
    const Ref& r = text_[static_cast<std::size_t>(e)];
    const Doc& d = r.side == kOurs ? o_ : r.side == kTheirs ? t_ : b_;
    return d.lines[static_cast<std::size_t>(r.line)];
}

void ThreeWay::markSections() {
    present_.assign(secOurs_.size(), 0);
    present_[0] = 1;
    for (std::size_t m = 1; m < secOurs_.size(); ++m) {
        const bool inOurs = secOurs_[m] >= 0, inTheirs = secTheirs_[m] >= 0;
        // A base section needs both sides to have kept it, so one deletion is enough to remove it;
        // an added one needs only one side.
        if (static_cast<Id>(m) < sb_ ? inOurs && inTheirs : inOurs || inTheirs) present_[m] = 1;
    }
    // Comes after the rule above because a placed line brings its section back: if theirs deleted
    // section 4 while ours added a link there, section 4 stays.
    for (std::size_t e = 0; e < loc_.size(); ++e)
        if (loc_[e] >= 0) present_[static_cast<std::size_t>(loc_[e])] = 1;
}

// Compares one side with the base, whatever the merge decided.
void ThreeWay::countSide(const Doc& side, const Match& m, const std::vector<Id>& secMap,
                         MergeCounts& c) const {
    for (std::size_t l = 0; l < b_.lines.size(); ++l) {
        if (!merge::keyOf(b_.lines[l]).link) continue;
        const Id s = m.baseLineTo[l];
        if (s < 0) {
            ++c.linksDeleted;
            continue;
        }
        // A matched section has its base id in secMap, so renaming it does not make its links
        // count as moved. A link both moved and reworded counts under both.
        if (secMap[side.secOf[static_cast<std::size_t>(s)]] != static_cast<Id>(b_.secOf[l]))
            ++c.linksMoved;
        if (side.lines[static_cast<std::size_t>(s)] != b_.lines[l]) ++c.linksEdited;
    }
    for (std::size_t l = 0; l < side.lines.size(); ++l)
        if (m.lineToBase[l] < 0 && merge::keyOf(side.lines[l]).link) ++c.linksAdded;
    for (std::size_t s = 1; s < b_.secs.size(); ++s) c.sectionsDeleted += m.baseSecTo[s] < 0;
    for (std::size_t s = 1; s < side.secs.size(); ++s) {
        const Id bs = m.secToBase[s];
        if (bs < 0)
            ++c.sectionsAdded;
        else if (side.secs[s].entry != b_.secs[static_cast<std::size_t>(bs)].entry)
            ++c.sectionsRenamed;
    }
}

void ThreeWay::count() {
    countSide(o_, mo_, oursSec_, r_.byOurs);
    countSide(t_, mt_, theirsSec_, r_.byTheirs);
    // This one measures the result against ours, not the base: what applying the merge would
    // change there.
    MergeCounts& in = r_.intoOurs;
    for (Id e = 0; e < static_cast<Id>(loc_.size()); ++e) {
        const Id ol = oursLineOf(e);
        const Id where = loc_[static_cast<std::size_t>(e)];
        if (ol >= 0) {
            const std::string_view ot = o_.lines[static_cast<std::size_t>(ol)];
            if (!merge::keyOf(ot).link) continue;
            ++r_.oursLinks;
            if (where < 0)
                ++in.linksDeleted;
            else {
                // Compared with ours' own line, so an edit that ours made and kept counts as
                // nothing.
                in.linksEdited += textOf(e) != ot;
                in.linksMoved += where != oursSec_[o_.secOf[static_cast<std::size_t>(ol)]];
            }
        } else if (where >= 0 && isLink(e)) {
            // Includes a base link that ours deleted but theirs changed: seen from ours, it comes
            // back.
            ++in.linksAdded;
        }
    }
    for (std::size_t m = 1; m < present_.size(); ++m) {
        const bool inOurs = secOurs_[m] >= 0;
        if (present_[m] && !inOurs) ++in.sectionsAdded;
        if (!present_[m] && inOurs) ++in.sectionsDeleted;
    }
}

}  // namespace mirel::merge
