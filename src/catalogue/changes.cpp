/*
 * Compares two lists of sections and reports the sections and links added, removed, edited or
 * renamed. Sections are paired first: partner holds each new section's old index or -1, and
 * matched marks the old ones used. Links are then compared within each pair, and the totals grow
 * as entries are pushed. The maps key on views into the caller's data, so both versions must stay
 * unchanged during the call.
 */
#include "catalogue/changes.h"

#include <unordered_map>

#include "catalogue/linkline.h"
#include "platform/text.h"

namespace mirel {

namespace {

std::string_view keyOf(std::string_view line) {
    const std::string_view address = spaceTrim(splitLink(line).address);
    return address.empty() ? line : address;
}

// The lines of `after` against those of `before`, matched by key; a key met twice is
// matched in turn, the first with the first.
void compareLinks(const LinkLines& before, const LinkLines& after, SectionChange& c) {
    // Each key lists its positions in before, and taken counts those used. With X twice before and
    // three times after, the third X is added.
    std::unordered_map<std::string_view, std::vector<std::size_t>> old;
    old.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) old[keyOf(before[i])].push_back(i);
    std::unordered_map<std::string_view, std::size_t> taken;
    std::vector<bool> kept(before.size(), false);
    std::vector<std::size_t> order;  // positions in `before` of the lines kept, in after's order
    for (std::string_view line : after) {
        const std::string_view key = keyOf(line);
        auto it = old.find(key);
        std::size_t& n = taken[key];
        if (it == old.end() || n >= it->second.size()) {
            c.added.emplace_back(line);
            continue;
        }
        const std::size_t at = it->second[n++];
        kept[at] = true;
        order.push_back(at);
        if (before[at] != line) c.edited.emplace_back(line);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) c.removed.emplace_back(before[i]);
    // Gaps left by removed lines are fine; a step back is not. From A, B, C, the new order C, A
    // gives 2, 0 and sets reordered, while A, C gives 0, 2.
    for (std::size_t i = 1; i < order.size(); ++i)
        if (order[i] < order[i - 1]) {
            c.reordered = true;
            break;
        }
}

bool sameAddresses(const LinkLines& a, const LinkLines& b) {
    // With equal sizes one pass is enough: a key too many in a means another too many in b, which
    // drives its count below zero.
    if (a.size() != b.size()) return false;
    std::unordered_map<std::string_view, long> count;
    for (std::string_view l : a) ++count[keyOf(l)];
    for (std::string_view l : b)
        if (--count[keyOf(l)] < 0) return false;
    return true;
}

}  // namespace

CatalogueChanges compareCatalogues(const Sections& before, const Sections& after) {
    CatalogueChanges out;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byEntry;
    for (std::size_t i = 0; i < before.size(); ++i) byEntry[before[i].entry].push_back(i);
    std::unordered_map<std::string_view, std::size_t> taken;
    std::vector<bool> matched(before.size(), false);
    std::vector<long> partner(after.size(), -1);
    for (std::size_t j = 0; j < after.size(); ++j) {
        auto it = byEntry.find(after[j].entry);
        if (it == byEntry.end()) continue;
        std::size_t& n = taken[after[j].entry];
        if (n >= it->second.size()) continue;
        partner[j] = static_cast<long>(it->second[n]);
        matched[it->second[n++]] = true;
    }
    // Renamed or restyled: an unmatched old section with the same addresses.
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (partner[j] >= 0) continue;
        // The first free old section that fits is taken. Two empty sections have the same
        // addresses whatever they are, so field 1 of their entries must agree too.
        for (std::size_t i = 0; i < before.size(); ++i)
            if (!matched[i] && sameAddresses(before[i].links, after[j].links) &&
                (!after[j].links.empty() ||
                 field(before[i].entry, 1) == field(after[j].entry, 1))) {
                partner[j] = static_cast<long>(i);
                matched[i] = true;
                break;
            }
    }
    std::size_t removedAt = 0;
    // removedAt only moves forward, so no section is reported twice, and a partner further back,
    // as after a move, makes the call do nothing.
    auto flushRemoved = [&](std::size_t upTo) {
        for (; removedAt < upTo; ++removedAt) {
            if (matched[removedAt]) continue;
            SectionChange c;
            c.kind = SectionChange::Kind::Removed;
            c.entry = before[removedAt].entry;
            for (std::string_view l : before[removedAt].links) c.removed.emplace_back(l);
            out.linksRemoved += c.removed.size();
            ++out.sectionsRemoved;
            out.sections.push_back(std::move(c));
        }
    };
    for (std::size_t j = 0; j < after.size(); ++j) {
        SectionChange c;
        c.entry = after[j].entry;
        if (partner[j] < 0) {
            c.kind = SectionChange::Kind::Added;
            for (std::string_view l : after[j].links) c.added.emplace_back(l);
            ++out.sectionsAdded;
        } else {
            const Section& old = before[static_cast<std::size_t>(partner[j])];
            // Comes before an unchanged section is skipped below, so removals keep their place:
            // from A, B, C to A, C, B is pushed when C is reached.
            flushRemoved(static_cast<std::size_t>(partner[j]));
            if (old.entry != after[j].entry) {
                c.kind = SectionChange::Kind::Renamed;
                c.oldEntry = old.entry;
                ++out.sectionsRenamed;
            }
            if (!old.links.sharesWith(after[j].links) && !(old.links == after[j].links))
                compareLinks(old.links, after[j].links, c);
            // A renamed section stays even with equal links; one that only moved leaves no entry.
            if (c.kind == SectionChange::Kind::Changed && c.added.empty() && c.removed.empty() &&
                c.edited.empty() && !c.reordered)
                continue;
        }
        out.linksAdded += c.added.size();
        out.linksRemoved += c.removed.size();
        out.linksEdited += c.edited.size();
        out.sections.push_back(std::move(c));
    }
    flushRemoved(before.size());
    return out;
}

}  // namespace mirel
