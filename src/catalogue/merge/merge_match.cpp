/*
 * Cuts a catalogue into sections and lines that are views into the caller's bytes, and finds which
 * section and line of a side corresponds to which of the base. Matching runs from the surest
 * evidence to the weakest: sections of equal entry text, lines inside them, renamed sections, then
 * links that changed section. Each pass looks only at what the earlier ones left unmatched, so the
 * order decides the result. The links are kept in both directions in one Match, where -1 means no
 * partner. Lines are compared by sorted hashes, and equal hashes are confirmed by comparing the
 * keys themselves.
 */
#include "catalogue/merge/merge_match.h"

#include <algorithm>
#include <unordered_map>

#include "platform/files/contenthash.h"
#include "platform/files/linescan.h"
#include "platform/text.h"

namespace mirel::merge {

// The result points into `bytes`, which must outlive it. A section's count is known only when the
// next header or the end of the text is reached, so it is filled in at those two places.
Doc parseDoc(std::string_view bytes) {
    Doc d;
    const std::string_view text = textBeforeNul(bytes, d.cut);
    d.bytes = text.size();
    // About one entry a line; the exact count would cost a pass of its own.
    d.lines.reserve(text.size() / 48 + 16);
    d.secOf.reserve(text.size() / 48 + 16);
    d.secs.emplace_back();
    bool afterHeader = false;
    auto line = [&d, &afterHeader](std::string_view l) {
        // The line after a header is never a header, as the reader has it.
        if (!afterHeader && !l.empty() && l[0] == '[') {
            d.secs.back().count = static_cast<std::uint32_t>(d.lines.size()) - d.secs.back().first;
            Doc::Sec s;
            s.header = l;
            // Drops the first and the last character, whatever the last one is; a lone "[" gives
            // an empty entry.
            s.entry = l.size() >= 2 ? l.substr(1, l.size() - 2) : std::string_view();
            s.first = static_cast<std::uint32_t>(d.lines.size());
            d.secs.push_back(s);
            afterHeader = true;
            return;
        }
        afterHeader = false;
        d.lines.push_back(l);
        d.secOf.push_back(static_cast<std::uint32_t>(d.secs.size() - 1));
    };
    const char* const end = text.data() + text.size();
    bool afterCr = false;
    const char* rest =
        text.empty() ? end
                     : scanLines(text.data(), end, afterCr, [&](const char* b, const char* e) {
                           line(std::string_view(b, static_cast<std::size_t>(e - b)));
                       });
    // A last line without a line end is what the scan leaves over, and it is still a line.
    if (rest < end) line(std::string_view(rest, static_cast<std::size_t>(end - rest)));
    d.secs.back().count = static_cast<std::uint32_t>(d.lines.size()) - d.secs.back().first;
    return d;
}

// The address is the first field after any leading bars: "|abc|Title" gives "abc" as a link. A
// line of bars alone, or one whose first field is blank, such as "| |x", is identified by its
// whole text instead.
Key keyOf(std::string_view l) {
    const std::size_t b = l.find_first_not_of('|');
    if (b != std::string_view::npos) {
        const std::size_t e = l.find('|', b);
        const std::string_view address =
            spaceTrim(l.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
        if (!blankTrim(address).empty()) return {address, true};
    }
    return {l, false};
}

// The second argument keeps a link apart from a plain line of the same text, just as the
// comparison of keys does.
std::uint64_t hashOf(const Key& k) { return hashBytes(k.text, k.link ? 1 : 2); }

namespace {

struct Hashed {
    std::uint64_t hash;
    std::int32_t line;
    // Lines of equal hash stay in file order, and that is what pairs the n-th of a key with the
    // n-th.
    bool operator<(const Hashed& o) const { return hash != o.hash ? hash < o.hash : line < o.line; }
};

class Matcher {
public:
    Matcher(const Doc& base, const Doc& side, Match& m) : b_(base), s_(side), m_(m) {}

    // The arrays must be filled with -1 first, since every pass reads a negative entry as still
    // free. Moves come last: run earlier, they would take the links of a renamed section for links
    // that had left it.
    void run() {
        m_.secToBase.assign(s_.secs.size(), -1);
        m_.baseSecTo.assign(b_.secs.size(), -1);
        m_.lineToBase.assign(s_.lines.size(), -1);
        m_.baseLineTo.assign(b_.lines.size(), -1);
        matchSectionsByEntry();
        for (std::size_t ss = 0; ss < s_.secs.size(); ++ss)
            if (m_.secToBase[ss] >= 0) matchLines(m_.secToBase[ss], static_cast<std::int32_t>(ss));
        matchRenames();
        matchMoves();
    }

private:
    void pair(std::int32_t bs, std::int32_t ss) {
        m_.baseSecTo[static_cast<std::size_t>(bs)] = ss;
        m_.secToBase[static_cast<std::size_t>(ss)] = bs;
    }
    void link(std::int32_t bl, std::int32_t sl) {
        m_.baseLineTo[static_cast<std::size_t>(bl)] = sl;
        m_.lineToBase[static_cast<std::size_t>(sl)] = bl;
    }

    void matchSectionsByEntry() {
        pair(0, 0);  // the lines before the first header
        std::unordered_map<std::string_view, std::vector<std::int32_t>> byEntry;
        byEntry.reserve(b_.secs.size());
        for (std::size_t i = b_.secs.size(); i-- > 1;)  // the first of a text last: taken first
            byEntry[b_.secs[i].entry].push_back(static_cast<std::int32_t>(i));
        for (std::size_t i = 1; i < s_.secs.size(); ++i) {
            auto found = byEntry.find(s_.secs[i].entry);
            if (found == byEntry.end() || found->second.empty()) continue;
            // With one text at base sections 2 and 5 the list holds 5, 2: the side's first takes
            // 2, its second 5, and a third stays unpaired as an added section.
            pair(found->second.back(), static_cast<std::int32_t>(i));
            found->second.pop_back();
        }
    }

    // Equal lines at the start and the end are the same lines; the rest are matched by
    // key, the n-th of a key with the n-th.
    void matchLines(std::int32_t bs, std::int32_t ss) {
        const Doc::Sec& B = b_.secs[static_cast<std::size_t>(bs)];
        const Doc::Sec& S = s_.secs[static_cast<std::size_t>(ss)];
        std::uint32_t n = B.count, k = S.count, i = 0;
        while (i < n && i < k && b_.lines[B.first + i] == s_.lines[S.first + i]) {
            link(static_cast<std::int32_t>(B.first + i), static_cast<std::int32_t>(S.first + i));
            ++i;
        }
        // The bounds stop the tail from reaching into the head. With base "a" and side "a a", the
        // head takes the first "a" and nothing is left in the base for the second, which stays
        // unlinked as an added line.
        while (n > i && k > i && b_.lines[B.first + n - 1] == s_.lines[S.first + k - 1]) {
            --n, --k;
            link(static_cast<std::int32_t>(B.first + n), static_cast<std::int32_t>(S.first + k));
        }
        // When one side is used up, what remains of the other is all added or all deleted, and
        // hashing it would find nothing.
        if (i == n || i == k) return;
        hashed(b_, B.first + i, B.first + n, bh_, false);
        hashed(s_, S.first + i, S.first + k, sh_, false);
        join(bh_, sh_, [](std::int32_t, std::int32_t) { return true; });
    }

    static void hashed(const Doc& d, std::uint32_t from, std::uint32_t to, std::vector<Hashed>& out,
                       bool linksOnly) {
        out.clear();
        for (std::uint32_t l = from; l < to; ++l) {
            const Key k = keyOf(d.lines[l]);
            if (!linksOnly || k.link) out.push_back({hashOf(k), static_cast<std::int32_t>(l)});
        }
        std::sort(out.begin(), out.end());
    }

    // Links each side line of `sh` to the first base line of `bh` with an equal key
    // that `may` allows and that is not linked yet.
    template <class May>
    void join(const std::vector<Hashed>& bh, const std::vector<Hashed>& sh, May&& may) {
        // Walks both sorted lists at once: the one with the smaller hash steps on, and runs of
        // equal hash are handled together as a block.
        std::size_t bi = 0, si = 0;
        while (bi < bh.size() && si < sh.size()) {
            if (bh[bi].hash < sh[si].hash) {
                ++bi;
            } else if (sh[si].hash < bh[bi].hash) {
                ++si;
            } else {
                const std::uint64_t h = bh[bi].hash;
                std::size_t be = bi, se = si;
                while (be < bh.size() && bh[be].hash == h) ++be;
                while (se < sh.size() && sh[se].hash == h) ++se;
                // The linked ones at the front are passed once: a run of one repeated
                // line (a thousand blank lines) costs no more than its length.
                std::size_t free = bi;
                for (std::size_t x = si; x < se; ++x) {
                    const std::int32_t sl = sh[x].line;
                    const Key sk = keyOf(s_.lines[static_cast<std::size_t>(sl)]);
                    while (free < be && m_.baseLineTo[static_cast<std::size_t>(bh[free].line)] >= 0)
                        ++free;
                    for (std::size_t y = free; y < be; ++y) {
                        const std::int32_t bl = bh[y].line;
                        if (m_.baseLineTo[static_cast<std::size_t>(bl)] >= 0 || !may(bl, sl))
                            continue;
                        // Different keys may share a hash, so the keys themselves decide.
                        if (!(keyOf(b_.lines[static_cast<std::size_t>(bl)]) == sk)) continue;
                        link(bl, sl);
                        break;
                    }
                }
                bi = be, si = se;
            }
        }
    }

    std::size_t linkCount(const Doc& d, const Doc::Sec& s) const {
        std::size_t n = 0;
        for (std::uint32_t l = s.first; l < s.first + s.count; ++l) n += keyOf(d.lines[l]).link;
        return n;
    }

    // A base section gone from the side whose links, at least half of them, stand
    // together in a section the side added: the same section under a new entry text.
    void matchRenames() {
        std::vector<std::int32_t> fresh;
        for (std::size_t i = 1; i < s_.secs.size(); ++i)
            if (m_.secToBase[i] < 0) fresh.push_back(static_cast<std::int32_t>(i));
        if (fresh.empty()) return;
        std::vector<Hashed> sideLinks;
        for (std::int32_t ss : fresh) {
            const Doc::Sec& S = s_.secs[static_cast<std::size_t>(ss)];
            for (std::uint32_t l = S.first; l < S.first + S.count; ++l) {
                const Key k = keyOf(s_.lines[l]);
                if (k.link) sideLinks.push_back({hashOf(k), static_cast<std::int32_t>(l)});
            }
        }
        // One sorted list over all the added sections lets each base link be looked up by binary
        // search.
        std::sort(sideLinks.begin(), sideLinks.end());
        std::unordered_map<std::int32_t, std::size_t> hits;
        for (std::size_t bs = 1; bs < b_.secs.size(); ++bs) {
            if (m_.baseSecTo[bs] >= 0) continue;
            const Doc::Sec& B = b_.secs[bs];
            hits.clear();
            std::size_t links = 0;
            for (std::uint32_t l = B.first; l < B.first + B.count; ++l) {
                const Key k = keyOf(b_.lines[l]);
                if (!k.link) continue;
                ++links;
                // Line -1 sorts before every real line of the same hash, so the search lands on
                // the first of its run.
                const Hashed probe{hashOf(k), -1};
                for (auto it = std::lower_bound(sideLinks.begin(), sideLinks.end(), probe);
                     it != sideLinks.end() && it->hash == probe.hash; ++it) {
                    if (!(keyOf(s_.lines[static_cast<std::size_t>(it->line)]) == k)) continue;
                    // Each base link counts at most once, for the first side line that has its
                    // key; the break keeps a repeated address from inflating the count.
                    ++hits[static_cast<std::int32_t>(s_.secOf[static_cast<std::size_t>(it->line)])];
                    break;
                }
            }
            std::int32_t best = -1;
            std::size_t most = 0;
            for (const auto& [ss, count] : hits) {
                // An added section may have been taken by an earlier base section in this same
                // loop.
                if (m_.secToBase[static_cast<std::size_t>(ss)] >= 0) continue;
                // A tie goes to the lower section number, so the result does not depend on the
                // order in which the hash map is walked.
                if (count > most || (count == most && ss < best)) best = ss, most = count;
            }
            // Of 5 links, 3 in the best section are enough (6 against 5), while 2 are not (4
            // against 5). A section without links has no hits and is never taken for a renamed
            // one.
            if (best < 0 || most * 2 < links) continue;
            pair(static_cast<std::int32_t>(bs), best);
            matchLines(static_cast<std::int32_t>(bs), best);
        }
    }

    // A link that the side no longer has in its section and that it has in another
    // section it did not have before has moved there.
    void matchMoves() {
        bh_.clear();
        sh_.clear();
        for (std::size_t l = 0; l < b_.lines.size(); ++l) {
            // The lines before the first header take no part in moves, on either side.
            if (m_.baseLineTo[l] >= 0 || b_.secOf[l] == 0) continue;
            const Key k = keyOf(b_.lines[l]);
            if (k.link) bh_.push_back({hashOf(k), static_cast<std::int32_t>(l)});
        }
        if (bh_.empty()) return;
        for (std::size_t l = 0; l < s_.lines.size(); ++l) {
            if (m_.lineToBase[l] >= 0 || s_.secOf[l] == 0) continue;
            const Key k = keyOf(s_.lines[l]);
            if (k.link) sh_.push_back({hashOf(k), static_cast<std::int32_t>(l)});
        }
        std::sort(bh_.begin(), bh_.end());
        std::sort(sh_.begin(), sh_.end());
        join(bh_, sh_, [this](std::int32_t bl, std::int32_t sl) {
            // An added section has -1 here, which equals no base section, so a link can also move
            // into a section that is new.
            return m_.secToBase[s_.secOf[static_cast<std::size_t>(sl)]] !=
                   static_cast<std::int32_t>(b_.secOf[static_cast<std::size_t>(bl)]);
        });
    }

    const Doc& b_;
    const Doc& s_;
    Match& m_;
    std::vector<Hashed> bh_, sh_;  // kept between sections: no allocation per section
};

}  // namespace

Match matchSides(const Doc& base, const Doc& side) {
    Match m;
    Matcher(base, side, m).run();
    return m;
}

}  // namespace mirel::merge
