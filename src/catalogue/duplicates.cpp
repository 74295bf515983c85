#include "catalogue/duplicates.h"

#include <string>
#include <unordered_map>

#include "catalogue/addresskey.h"
#include "platform/text.h"

namespace mirel {

namespace {

// Collects lines by address key; groups of one are left out at the end.
class Grouper {
public:
    explicit Grouper(const CodePage& cp) : cp_(cp) {}

    void add(std::string_view line, LinkHit where) {
        const std::string_view address = spaceTrim(field(line, 1));
        if (address.empty()) return;
        auto [it, fresh] = byKey_.try_emplace(addressKey(address, cp_), groups_.size());
        if (fresh) groups_.emplace_back();
        groups_[it->second].push_back(where);
    }

    std::vector<DuplicateGroup> take() {
        std::vector<DuplicateGroup> out;
        for (DuplicateGroup& g : groups_)
            if (g.size() > 1) out.push_back(std::move(g));
        return out;
    }

private:
    const CodePage& cp_;
    std::unordered_map<std::string, std::size_t> byKey_;
    std::vector<DuplicateGroup> groups_;
};

}  // namespace

std::vector<DuplicateGroup> findDuplicates(const std::vector<Section>& sections,
                                           const CodePage& cp) {
    Grouper g(cp);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const LinkLines& links = sections[s].links;
        for (std::size_t i = 0; i < links.size(); ++i) g.add(links[i], {s, i});
    }
    return g.take();
}

std::vector<DuplicateGroup> findDuplicates(const CatalogueText& text, const CodePage& cp) {
    Grouper g(cp);
    for (std::size_t s = 0; s < text.sections.size(); ++s) {
        const auto links = text.links(text.sections[s]);
        for (std::size_t i = 0; i < links.size(); ++i) g.add(links[i], {s, i});
    }
    return g.take();
}

}  // namespace mirel
