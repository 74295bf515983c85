#include "catalogue/catalogue_file.h"

#include <set>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/progfolder.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace mirel {

void parseCatalogue(std::vector<std::string>&& lines, Catalogue& cat) {
    std::string pending;
    bool open = false;
    Section current;
    const std::size_t n = lines.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::string* line = &lines[i];
        if (!line->empty() && (*line)[0] == '[') {
            // A header with an empty entry text ("[]") is dropped with its links
            // unless it opens the last section.
            if (!pending.empty()) {
                current.entry = std::move(pending);
                cat.append(std::move(current));
            }
            pending = line->size() >= 2 ? line->substr(1, line->size() - 2) : std::string();
            current = Section{};
            open = true;
            // The line after a header is never a header.
            if (++i >= n) break;
            line = &lines[i];
        }
        if (blankTrim(*line).empty()) continue;
        if (open)
            current.links.push_back(std::move(*line));
        else
            cat.preamble.push_back(std::move(*line));
    }
    if (open) {
        current.entry = std::move(pending);
        cat.append(std::move(current));
    }
}

std::vector<std::string> formatCatalogue(const Catalogue& cat) {
    std::vector<std::string> out;
    std::size_t total = cat.preamble.size();
    for (const auto& s : cat.sections()) total += s.links.size() + 2;
    out.reserve(total);
    out.insert(out.end(), cat.preamble.begin(), cat.preamble.end());
    for (const auto& s : cat.sections()) {
        out.push_back("[" + s.entry + "]");
        out.insert(out.end(), s.links.begin(), s.links.end());
        out.emplace_back();
    }
    return out;
}

void writeCatalogue(const std::string& path, const Catalogue& cat) {
    // Streamed section by section: a large catalogue never needs a copy in memory.
    replaceFileStreaming(path, [&cat](FileSink& sink) {
        std::string& out = sink.buffer;
        auto line = [&out](std::string_view l) {
            out += l;
            out += "\r\n";
        };
        for (const auto& l : cat.preamble) line(l);
        for (const auto& s : cat.sections()) {
            out += '[';
            out += s.entry;
            out += "]\r\n";
            for (const auto& l : s.links) {
                line(l);
                sink.drain();
            }
            out += "\r\n";
        }
    });
}

std::vector<std::string> defaultCatalogueLines() {
    return {"[Main]", std::string(kHomePageAddress) + "|Home"};
}

namespace {

// A section name from main.txt becomes a file name; one that could point outside the
// program folder is treated as having no file.
bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 32 || c == '/' || c == '\\') return false;
    }
    return true;
}

}  // namespace

void convertFromOld(const std::string& folder) {
    const std::string mainTxt = resolveInFolder(folder, "main.txt");
    if (!fileExists(mainTxt)) return;
    const std::vector<std::string> entries = readLines(mainTxt);

    auto linkFile = [&](const std::string& entry) -> std::string {
        std::string_view name = field(entry, 1);
        if (!isPlainName(name)) return {};
        std::string path = resolveInFolder(folder, std::string(name) + ".txt");
        return fileExists(path) ? path : std::string();
    };

    bool any = false;
    for (const auto& e : entries) {
        if (!linkFile(e).empty()) {
            any = true;
            break;
        }
    }
    if (!any) return;

    std::vector<std::string> out;
    std::vector<std::string> consumed;
    std::set<std::string> seen;
    for (const auto& e : entries) {
        out.push_back("[" + e + "]");
        std::string path = linkFile(e);
        if (!path.empty() && seen.insert(path).second) {
            std::vector<std::string> links = readLines(path);
            out.insert(out.end(), links.begin(), links.end());
            consumed.push_back(path);
        }
        out.emplace_back();
    }
    // The inputs go only once the new catalogue is safely on disk.
    writeLines(resolveInFolder(folder, "Main.tex"), out);
    for (const auto& p : consumed) removeFile(p);
    removeFile(mainTxt);
}

}  // namespace mirel
