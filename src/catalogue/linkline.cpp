#include "catalogue/linkline.h"

#include "catalogue/catalogue.h"
#include "platform/text.h"

namespace mirel {

LinkFields splitLink(std::string_view l) {
    const std::string_view st = spaceTrim(l);
    if (st.empty() || st == "|") return {};
    std::string_view f[3];
    std::size_t i = 0;
    for (auto& out : f) {
        const std::size_t b = l.find_first_not_of('|', i);
        if (b == std::string_view::npos) break;
        std::size_t e = l.find('|', b);
        if (e == std::string_view::npos) e = l.size();
        out = l.substr(b, e - b);
        i = e;
    }
    return {f[0], f[1], f[2]};
}

void appendLink(std::string& out, std::string_view a, std::string_view t, std::string_view d) {
    out.reserve(out.size() + a.size() + t.size() + d.size() + 2);
    out.append(a);
    out += '|';
    out.append(t);
    if (!blankTrim(d).empty()) {
        out += '|';
        out.append(d);
    }
}

std::string joinLink(std::string_view address, std::string_view title,
                     std::string_view description) {
    std::string out;
    appendLink(out, address, title, description);
    return out;
}

bool joinsTo(std::string_view l, const LinkFields& f) {
    const std::size_t a = f.address.size(), t = f.title.size();
    const bool desc = !blankTrim(f.description).empty();
    if (l.size() != a + 1 + t + (desc ? 1 + f.description.size() : 0)) return false;
    if (l.substr(0, a) != f.address || l[a] != '|' || l.substr(a + 1, t) != f.title) return false;
    return !desc || (l[a + 1 + t] == '|' && l.substr(a + 2 + t) == f.description);
}

bool hasAddress(std::string_view line, std::string_view address) {
    return equalsAsciiNoCase(field(line, 1), address);
}

std::size_t removeAddress(Catalogue& cat, std::string_view address,
                          const std::function<bool(std::size_t)>& agree) {
    std::size_t removed = 0;
    for (std::size_t s = 0; s < cat.size(); ++s) {
        const LinkLines links = cat.at(s).links;  // shares the lines; a question may run events
        LinkLines::Builder kept(links);
        kept.reserve(links.size());
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (hasAddress(links[i], address) && (!agree || agree(s)))
                ++removed;
            else
                kept.addLineOf(links, i);
        }
        if (kept.size() != links.size()) cat.setLinks(s, kept.build());
    }
    return removed;
}

}  // namespace mirel
