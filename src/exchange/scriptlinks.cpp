#include "exchange/scriptlinks.h"

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "platform/codepage/outsidedoor.h"
#include "platform/codepage/outsidetext.h"
#include "platform/codepage/storedtext.h"
#include "platform/text.h"

namespace mirel {

bool ScriptLinks::admit(std::string_view entry, const std::string& line) {
    links_.push_back({std::string(entry), line});
    return keep_;
}

void ScriptLinks::mergeLeftOut(CatalogueDocument& doc) {
    if (keep_) return;
    keep_ = true;
    for (const ScriptLink& l : links_) doc.merge(l.entry, std::vector<std::string>{l.line});
}

std::string scriptLinksReport(const ScriptLinks& links, const std::string& from,
                              std::size_t limit) {
    if (links.keep() || links.empty()) return {};
    auto shown = [](std::string_view stored) {
        return utf8FromStored(unescapeOutsideText(stored), TextUnit::Field);
    };
    const std::size_t n = links.links().size();
    std::string out = std::to_string(n) + (n == 1 ? " link of " : " links of ") + from +
                      (n == 1 ? " was" : " were") +
                      " not imported: the address would run code in the start page "
                      "(javascript:, vbscript: or data:).";
    std::size_t lines = 0;
    for (const ScriptLink& l : links.links()) {
        if (lines == limit) {
            out += "\nand " + std::to_string(n - lines) + " more.";
            break;
        }
        ++lines;
        const LinkFields f = splitLink(l.line);
        out += "\nSection \"" + shown(field(l.entry, 1)) + "\", \"" + shown(f.title) + "\" (" +
               shown(addressStart(f.address)) + ")";
    }
    return out;
}

}  // namespace mirel
