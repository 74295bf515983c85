#include "catalogue/linkref.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalogue/catalogue.h"

namespace mirel {

namespace {

using Taken = std::set<std::pair<std::size_t, std::size_t>>;

bool holds(const Catalogue& cat, std::size_t s, std::size_t i, const LinkRef& ref) {
    return s < cat.size() && i < cat.at(s).links.size() && cat.at(s).links[i] == ref.line &&
           cat.at(s).entry == ref.entry;
}

// The first place, nearest the old one, that holds the line and is not taken yet.
std::optional<LinkHit> find(const Catalogue& cat, const LinkRef& ref, const Taken& taken) {
    auto free = [&taken](std::size_t s, std::size_t i) { return !taken.count({s, i}); };
    const LinkHit at = ref.at;
    if (holds(cat, at.section, at.line, ref) && free(at.section, at.line)) return at;
    auto nearest = [&](std::size_t s) -> std::optional<LinkHit> {
        const LinkLines& links = cat.at(s).links;
        std::optional<LinkHit> best;
        std::size_t bestDistance = 0;
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (links[i] != ref.line || !free(s, i)) continue;
            const std::size_t d = i > at.line ? i - at.line : at.line - i;
            if (!best || d < bestDistance) {
                best = LinkHit{s, i};
                bestDistance = d;
            }
        }
        return best;
    };
    if (at.section < cat.size() && cat.at(at.section).entry == ref.entry)
        if (auto hit = nearest(at.section)) return hit;
    for (std::size_t s = 0; s < cat.size(); ++s)
        if (s != at.section && cat.at(s).entry == ref.entry)
            if (auto hit = nearest(s)) return hit;
    return std::nullopt;
}

}  // namespace

LinkRef LinkRef::of(const std::vector<Section>& sections, LinkHit at) {
    const Section& s = sections.at(at.section);
    return {at, s.entry, std::string(s.links.at(at.line))};
}

std::optional<LinkHit> locate(const Catalogue& cat, const LinkRef& ref) {
    return find(cat, ref, {});
}

std::vector<bool> removeLinks(Catalogue& cat, const std::vector<LinkRef>& refs) {
    Taken taken;
    std::vector<bool> done(refs.size(), false);
    for (std::size_t k = 0; k < refs.size(); ++k) {
        if (auto hit = find(cat, refs[k], taken)) {
            taken.insert({hit->section, hit->line});
            done[k] = true;
        }
    }
    std::map<std::size_t, std::set<std::size_t>> bySection;
    for (const auto& [s, i] : taken) bySection[s].insert(i);
    for (const auto& [s, gone] : bySection) {
        const LinkLines links = cat.at(s).links;
        LinkLines::Builder kept(links);
        kept.reserve(links.size() - gone.size());
        for (std::size_t i = 0; i < links.size(); ++i)
            if (!gone.count(i)) kept.addLineOf(links, i);
        cat.setLinks(s, kept.build());
    }
    return done;
}

std::string withAddress(std::string_view line, std::string_view address) {
    const std::size_t b = line.find_first_not_of('|');
    if (b == std::string_view::npos) return std::string(address) + std::string(line);
    std::size_t e = line.find('|', b);
    if (e == std::string_view::npos) e = line.size();
    std::string out(line.substr(0, b));
    out += address;
    out += line.substr(e);
    return out;
}

std::vector<bool> replaceAddresses(Catalogue& cat,
                                   const std::vector<std::pair<LinkRef, std::string>>& changes) {
    Taken taken;
    std::vector<bool> done(changes.size(), false);
    std::map<std::size_t, std::vector<std::pair<std::size_t, const std::string*>>> bySection;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (auto hit = find(cat, changes[k].first, taken)) {
            taken.insert({hit->section, hit->line});
            bySection[hit->section].push_back({hit->line, &changes[k].second});
            done[k] = true;
        }
    }
    for (const auto& [s, lines] : bySection) {
        LinkLines links = cat.at(s).links;
        for (const auto& [i, address] : lines) links.set(i, withAddress(links[i], *address));
        cat.setLinks(s, std::move(links));
    }
    return done;
}

}  // namespace mirel
