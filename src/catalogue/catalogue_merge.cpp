#include "catalogue/catalogue_merge.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "catalogue/merge_match.h"
#include "platform/text.h"

namespace mirel {

using merge::Doc;
using merge::Match;

namespace {

using Id = std::int32_t;
constexpr Id kNone = -1;
enum Side : std::uint8_t { kBase, kOurs, kTheirs };

bool isBlank(std::string_view l) { return blankTrim(l).empty(); }

// Where a line of one side stands: its side and index.
struct Ref {
    Side side = kBase;
    Id line = kNone;
};

// The merge proper. Every line that ends up in the result is an entity: a line of the
// base (kept by one side at least), or a line one side added (ids after the base's,
// ours' first). An entity has one place: the merged section it goes to (-1: dropped).
class ThreeWay {
public:
    ThreeWay(const Doc& b, const Doc& o, const Doc& t, const Match& mo, const Match& mt,
             MergeReport& r)
        : b_(b), o_(o), t_(t), mo_(mo), mt_(mt), r_(r), nb_(static_cast<Id>(b.lines.size())),
          no_(static_cast<Id>(o.lines.size())), sb_(static_cast<Id>(b.secs.size())),
          so_(static_cast<Id>(o.secs.size())) {}

    void run(std::string& out) {
        mapSections();
        pairAddedLines();
        placeEntities();
        markSections();
        count();
        write(out);
    }

private:
    // --- sections -------------------------------------------------------------------
    // Merged section ids: the base's sections, then ours' new ones, then theirs' new
    // ones that ours did not add too.
    void mapSections() {
        oursSec_.resize(o_.secs.size());
        theirsSec_.resize(t_.secs.size());
        const std::size_t all = b_.secs.size() + o_.secs.size() + t_.secs.size();
        secOurs_.assign(all, kNone);
        secTheirs_.assign(all, kNone);
        std::unordered_map<std::string_view, std::vector<Id>> added;
        for (Id s = static_cast<Id>(o_.secs.size()); s-- > 1;) {
            const Id bs = mo_.secToBase[static_cast<std::size_t>(s)];
            oursSec_[static_cast<std::size_t>(s)] = bs >= 0 ? bs : sb_ + s;
            if (bs < 0) added[o_.secs[static_cast<std::size_t>(s)].entry].push_back(s);
        }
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

    // --- entities -------------------------------------------------------------------
    Id entityOfOurs(Id l) const {
        const Id b = mo_.lineToBase[static_cast<std::size_t>(l)];
        return b >= 0 ? b : nb_ + l;
    }
    Id entityOfTheirs(Id l) const {
        const Id b = mt_.lineToBase[static_cast<std::size_t>(l)];
        if (b >= 0) return b;
        const Id o = theirsAddedIsOurs_[static_cast<std::size_t>(l)];
        return o >= 0 ? nb_ + o : nb_ + no_ + l;
    }
    // The line of an entity on ours' side (kNone where it has none).
    Id oursLineOf(Id e) const {
        if (e < nb_) return mo_.baseLineTo[static_cast<std::size_t>(e)];
        if (e >= nb_ + no_ || mo_.lineToBase[static_cast<std::size_t>(e - nb_)] >= 0) return kNone;
        return e - nb_;
    }

    // A line that both sides added to the same merged section is one line, once.
    void pairAddedLines() {
        theirsAddedIsOurs_.assign(t_.lines.size(), kNone);
        oursAddedIsTheirs_.assign(o_.lines.size(), kNone);
        auto collect = [](const Doc& d, const Match& m, const std::vector<Id>& secMap) {
            std::vector<std::pair<std::uint64_t, Id>> out;
            for (std::size_t l = 0; l < d.lines.size(); ++l) {
                if (m.lineToBase[l] >= 0) continue;
                const std::uint64_t sec = static_cast<std::uint64_t>(secMap[d.secOf[l]]);
                out.emplace_back(
                    merge::hashOf(merge::keyOf(d.lines[l])) ^ (sec * 0x9E3779B97F4A7C15ull),
                    static_cast<Id>(l));
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        const auto ours = collect(o_, mo_, oursSec_);
        if (ours.empty()) return;
        const auto theirs = collect(t_, mt_, theirsSec_);
        std::size_t i = 0;
        for (const auto& [h, tl] : theirs) {
            while (i < ours.size() && ours[i].first < h) ++i;
            const merge::Key tk = merge::keyOf(t_.lines[static_cast<std::size_t>(tl)]);
            const Id tsec = theirsSec_[t_.secOf[static_cast<std::size_t>(tl)]];
            for (std::size_t j = i; j < ours.size() && ours[j].first == h; ++j) {
                const Id ol = ours[j].second;
                if (oursAddedIsTheirs_[static_cast<std::size_t>(ol)] >= 0) continue;
                if (oursSec_[o_.secOf[static_cast<std::size_t>(ol)]] != tsec) continue;
                if (!(merge::keyOf(o_.lines[static_cast<std::size_t>(ol)]) == tk)) continue;
                oursAddedIsTheirs_[static_cast<std::size_t>(ol)] = tl;
                theirsAddedIsOurs_[static_cast<std::size_t>(tl)] = ol;
                break;
            }
        }
    }

    std::string_view sectionEntry(Id m) const {
        const Id os = secOurs_[static_cast<std::size_t>(m)];
        if (os >= 0) return o_.secs[static_cast<std::size_t>(os)].entry;
        const Id ts = secTheirs_[static_cast<std::size_t>(m)];
        if (ts >= 0) return t_.secs[static_cast<std::size_t>(ts)].entry;
        return m < sb_ ? b_.secs[static_cast<std::size_t>(m)].entry : std::string_view();
    }

    // Where each entity goes, and with which text.
    void placeEntities() {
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
            if (tl >= 0 &&
                o_.lines[static_cast<std::size_t>(l)] != t_.lines[static_cast<std::size_t>(tl)])
                conflict(MergeConflict::Kind::Added, loc_[static_cast<std::size_t>(e)], {},
                         o_.lines[static_cast<std::size_t>(l)],
                         t_.lines[static_cast<std::size_t>(tl)]);
        }
        for (Id l = 0; l < static_cast<Id>(t_.lines.size()); ++l) {
            const Id e = entityOfTheirs(l);
            if (e < nb_ + no_) continue;
            loc_[static_cast<std::size_t>(e)] = theirsSec_[t_.secOf[static_cast<std::size_t>(l)]];
            text_[static_cast<std::size_t>(e)] = {kTheirs, l};
        }
    }

    void placeBaseLine(Id e) {
        const std::size_t ue = static_cast<std::size_t>(e);
        const Id bs = static_cast<Id>(b_.secOf[ue]);
        const Id o = mo_.baseLineTo[ue], t = mt_.baseLineTo[ue];
        const std::string_view bt = b_.lines[ue];
        const Id om = o >= 0 ? oursSec_[o_.secOf[static_cast<std::size_t>(o)]] : kNone;
        const Id tm = t >= 0 ? theirsSec_[t_.secOf[static_cast<std::size_t>(t)]] : kNone;
        const std::string_view ot = o >= 0 ? o_.lines[static_cast<std::size_t>(o)] : bt;
        const std::string_view tt = t >= 0 ? t_.lines[static_cast<std::size_t>(t)] : bt;
        const bool oTouched = o >= 0 && (om != bs || ot != bt);
        const bool tTouched = t >= 0 && (tm != bs || tt != bt);
        Id where = bs;
        if (o < 0 && t < 0) return;
        if (o < 0 || t < 0) {
            // Deleted on one side: it stays only if the other side changed it.
            if (o < 0 && !tTouched) return;
            if (t < 0 && !oTouched) return;
            where = o < 0 ? tm : om;
        } else if (om != bs && tm != bs && om != tm) {
            where = om;
            conflict(MergeConflict::Kind::Move, om, ot, sectionEntry(om), sectionEntry(tm));
        } else {
            where = om != bs ? om : tm;
        }
        loc_[ue] = where;
        Ref text{kBase, e};
        if (o < 0) {
            text = {kTheirs, t};
        } else if (t < 0 || ot == tt || tt == bt) {
            text = {kOurs, o};
        } else if (ot == bt) {
            text = {kTheirs, t};
        } else {
            text = {kOurs, o};
            conflict(MergeConflict::Kind::Edit, where, {}, ot, tt);
        }
        text_[ue] = text;
    }

    void conflict(MergeConflict::Kind kind, Id m, std::string_view line, std::string_view ours,
                  std::string_view theirs) {
        pending_.push_back({kind, m, std::string(line), std::string(ours), std::string(theirs)});
    }

    std::string_view textOf(Id e) const {
        const Ref& r = text_[static_cast<std::size_t>(e)];
        const Doc& d = r.side == kOurs ? o_ : r.side == kTheirs ? t_ : b_;
        return d.lines[static_cast<std::size_t>(r.line)];
    }

    // Which merged sections are in the result: every one that a side added, every base
    // section that both sides kept, and one deleted on one side that has lines in it.
    void markSections() {
        present_.assign(secOurs_.size(), 0);
        present_[0] = 1;
        for (std::size_t m = 1; m < secOurs_.size(); ++m) {
            const bool inOurs = secOurs_[m] >= 0, inTheirs = secTheirs_[m] >= 0;
            if (static_cast<Id>(m) < sb_ ? inOurs && inTheirs : inOurs || inTheirs) present_[m] = 1;
        }
        for (std::size_t e = 0; e < loc_.size(); ++e)
            if (loc_[e] >= 0) present_[static_cast<std::size_t>(loc_[e])] = 1;
    }

    // --- order ----------------------------------------------------------------------
    // Whether a side's order of the base's items it kept differs from the base's.
    template <class ToBase>
    static bool reordered(Id from, Id to, ToBase&& toBase) {
        Id last = kNone;
        for (Id i = from; i < to; ++i) {
            const Id b = toBase(i);
            if (b < 0) continue;
            if (b < last) return true;
            last = b;
        }
        return false;
    }

    // The skeleton's items in order, each item of `other` that is wanted and not in it
    // placed after the item it follows in `other` (and after the skeleton's own
    // additions that follow that one).
    template <class Wanted, class Alone>
    std::vector<Id> weave(const std::vector<Id>& skeleton, const std::vector<Id>& other,
                          std::vector<Id>& pos, Wanted&& wanted, Alone&& alone) const {
        for (std::size_t i = 0; i < skeleton.size(); ++i)
            pos[static_cast<std::size_t>(skeleton[i])] = static_cast<Id>(i);
        std::vector<std::pair<Id, Id>> inserts;  // (after skeleton item, id)
        Id anchor = -1;
        for (Id id : other) {
            if (!wanted(id)) continue;
            const Id p = pos[static_cast<std::size_t>(id)];
            if (p >= 0) {
                anchor = p;
                continue;
            }
            while (anchor + 1 < static_cast<Id>(skeleton.size()) &&
                   alone(skeleton[static_cast<std::size_t>(anchor + 1)]))
                ++anchor;
            inserts.emplace_back(anchor, id);
        }
        for (Id id : skeleton) pos[static_cast<std::size_t>(id)] = kNone;
        if (inserts.empty()) return skeleton;
        std::stable_sort(inserts.begin(), inserts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Id> out;
        out.reserve(skeleton.size() + inserts.size());
        std::size_t k = 0;
        for (Id i = -1; i < static_cast<Id>(skeleton.size()); ++i) {
            if (i >= 0) out.push_back(skeleton[static_cast<std::size_t>(i)]);
            for (; k < inserts.size() && inserts[k].first == i; ++k)
                out.push_back(inserts[k].second);
        }
        return out;
    }

    std::vector<Id> sectionOrder() {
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
        std::erase_if(skeleton, [this](Id m) { return !present_[static_cast<std::size_t>(m)]; });
        std::vector<Id> pos(present_.size(), kNone);
        auto wanted = [this](Id m) { return present_[static_cast<std::size_t>(m)] != 0; };
        // A section the leading side added alone.
        auto alone = [this, oursLead](Id m) {
            return m >= sb_ && (oursLead ? secTheirs_ : secOurs_)[static_cast<std::size_t>(m)] < 0;
        };
        std::vector<Id> order = weave(skeleton, oursLead ? theirs : ours, pos, wanted, alone);
        order.insert(order.begin(), 0);
        return order;
    }

    // The entities of merged section m in their order.
    std::vector<Id> lineOrder(Id m, std::vector<Id>& pos) const {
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
        auto inSection = [this, m](Id e) {
            return e < nb_ && static_cast<Id>(b_.secOf[static_cast<std::size_t>(e)]) == m ? e
                                                                                          : kNone;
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
        const bool oursLead = os >= 0 && (oRe || ts < 0 || !tRe);
        std::vector<Id> skeleton = lines(oursLead ? kOurs : kTheirs, oursLead ? os : ts);
        std::erase_if(skeleton, [this, m](Id e) { return loc_[static_cast<std::size_t>(e)] != m; });
        auto wanted = [this, m](Id e) { return loc_[static_cast<std::size_t>(e)] == m; };
        // A line the leading side added alone.
        auto alone = [this, oursLead](Id e) {
            if (oursLead)
                return e >= nb_ && e < nb_ + no_ &&
                       oursAddedIsTheirs_[static_cast<std::size_t>(e - nb_)] < 0;
            return e >= nb_ + no_;
        };
        return weave(skeleton, lines(oursLead ? kTheirs : kOurs, oursLead ? ts : os), pos, wanted,
                     alone);
    }

    // The entry text and header line of a merged section: a rename on one side taken,
    // two different renames keep ours.
    std::pair<std::string_view, std::string_view> header(Id m) {
        const Id os = secOurs_[static_cast<std::size_t>(m)];
        const Id ts = secTheirs_[static_cast<std::size_t>(m)];
        const Doc::Sec* o = os >= 0 ? &o_.secs[static_cast<std::size_t>(os)] : nullptr;
        const Doc::Sec* t = ts >= 0 ? &t_.secs[static_cast<std::size_t>(ts)] : nullptr;
        const Doc::Sec* b = m < sb_ ? &b_.secs[static_cast<std::size_t>(m)] : nullptr;
        const Doc::Sec* pick = o ? o : t ? t : b;
        if (o && t && b && o->entry != t->entry) {
            if (o->entry == b->entry) {
                pick = t;
            } else if (t->entry != b->entry) {
                conflict(MergeConflict::Kind::Rename, m, {}, o->entry, t->entry);
            }
        }
        return {pick->entry, pick->header};
    }

    // --- the report -----------------------------------------------------------------
    bool isLink(Id e) const { return merge::keyOf(textOf(e)).link; }

    void countSide(const Doc& side, const Match& m, const std::vector<Id>& secMap,
                   MergeCounts& c) const {
        for (std::size_t l = 0; l < b_.lines.size(); ++l) {
            if (!merge::keyOf(b_.lines[l]).link) continue;
            const Id s = m.baseLineTo[l];
            if (s < 0) {
                ++c.linksDeleted;
                continue;
            }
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

    void count() {
        countSide(o_, mo_, oursSec_, r_.byOurs);
        countSide(t_, mt_, theirsSec_, r_.byTheirs);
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
                    in.linksEdited += textOf(e) != ot;
                    in.linksMoved += where != oursSec_[o_.secOf[static_cast<std::size_t>(ol)]];
                }
            } else if (where >= 0 && isLink(e)) {
                ++in.linksAdded;
            }
        }
        for (std::size_t m = 1; m < present_.size(); ++m) {
            const bool inOurs = secOurs_[m] >= 0;
            if (present_[m] && !inOurs) ++in.sectionsAdded;
            if (!present_[m] && inOurs) ++in.sectionsDeleted;
        }
    }

    // --- the result -----------------------------------------------------------------
    void write(std::string& out) {
        out.reserve(std::max(o_.lines.size(), t_.lines.size()) * 48 + 1024);
        std::vector<Id> pos(loc_.size(), kNone);
        std::vector<std::string_view> entries(present_.size());
        for (Id m : sectionOrder()) {
            std::vector<Id> order = lineOrder(m, pos);
            if (m > 0) {
                const auto [entry, headerLine] = header(m);
                entries[static_cast<std::size_t>(m)] = entry;
                const Id os = secOurs_[static_cast<std::size_t>(m)];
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
        for (PendingConflict& p : pending_) {
            const std::string_view entry =
                p.section >= 0 ? entries[static_cast<std::size_t>(p.section)] : std::string_view();
            r_.conflicts.push_back({p.kind, std::string(entry), std::move(p.line),
                                    std::move(p.ours), std::move(p.theirs)});
        }
    }

    struct PendingConflict {
        MergeConflict::Kind kind;
        Id section;
        std::string line, ours, theirs;
    };

    const Doc &b_, &o_, &t_;
    const Match &mo_, &mt_;
    MergeReport& r_;
    const Id nb_, no_, sb_, so_;
    std::vector<Id> oursSec_, theirsSec_;  // a side's section -> merged section
    std::vector<Id> secOurs_, secTheirs_;  // merged section -> a side's section
    std::vector<Id> theirsAddedIsOurs_, oursAddedIsTheirs_;
    std::vector<Id> loc_;
    std::vector<Ref> text_;
    std::vector<std::uint8_t> present_;
    std::vector<PendingConflict> pending_;
};

}  // namespace

bool removalNeedsYes(std::size_t removed, std::size_t total) {
    return removed > 5 && removed * 5 > total;
}

MergeResult mergeCatalogues(std::string_view base, std::string_view ours, std::string_view theirs,
                            const MergeOptions& options) {
    MergeResult result;
    MergeReport& r = result.report;
    r.unionFallback = !options.haveBase;
    if (!options.haveBase) base = {};
    const Doc b = merge::parseDoc(base);
    const Doc o = merge::parseDoc(ours);
    const Doc t = merge::parseDoc(theirs);
    r.oursCut = o.cut;
    r.theirsCut = t.cut;
    const Match mo = merge::matchSides(b, o);
    const Match mt = merge::matchSides(b, t);
    ThreeWay(b, o, t, mo, mt, r).run(result.merged);
    // A side merged with itself or with an unchanged other side is that side itself.
    if (ours == theirs || (options.haveBase && theirs == base))
        result.merged.assign(ours);
    else if (options.haveBase && ours == base)
        result.merged.assign(theirs);
    r.stopped = !options.allowLargeRemoval && removalNeedsYes(r.intoOurs.linksDeleted, r.oursLinks);
    return result;
}

}  // namespace mirel
