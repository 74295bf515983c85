#include "exchange/textexchange.h"

#include "catalogue/document.h"
#include "platform/error.h"
#include "platform/text.h"

namespace mirel {

std::vector<std::string> exportCatalogueLines(const CatalogueDocument& doc) {
    std::vector<std::string> out;
    for (const Section& s : doc.sections()) {
        out.push_back("[" + s.entry + "]");
        out.insert(out.end(), s.links.begin(), s.links.end());
        out.emplace_back();
    }
    return out;
}

std::vector<std::string> exportSectionLines(const CatalogueDocument& doc, long long index) {
    const auto& names = doc.sectionNames();
    const auto& styles = doc.styleNames();
    if (index < 0 || static_cast<std::size_t>(index) >= names.size() ||
        static_cast<std::size_t>(index) >= doc.sections().size())
        throw listIndexError(index);
    const std::size_t i = static_cast<std::size_t>(index);
    const std::string_view style = i < styles.size() ? styles[i] : std::string_view();
    std::vector<std::string> out{"[" + std::string(names[i]) + "|" + std::string(style) + "]"};
    const auto& links = doc.sections().at(i).links;
    out.insert(out.end(), links.begin(), links.end());
    return out;
}

void importExchangeLines(const std::vector<std::string>& lines, CatalogueDocument& doc) {
    std::string entry;
    std::vector<std::string> pending;
    auto flush = [&] {
        if (!entry.empty()) doc.merge(entry, pending);
    };
    for (const std::string& line : lines) {
        if (!line.empty() && line.front() == '[') {
            flush();
            auto runs = words(line, "[]");
            entry = runs.empty() ? std::string() : std::string(runs.front());
            pending.clear();
        } else {
            pending.push_back(line);
        }
    }
    flush();
    // One rebuild at the end gives the same lists as one after every merge.
    doc.RazdelToMain();
}

}  // namespace mirel
