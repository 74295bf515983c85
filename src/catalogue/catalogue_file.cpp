#include "catalogue/catalogue_file.h"

#include <set>

#include "platform/backup.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/progfolder.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace mirel {

namespace {

// Sections as the window holds them: each with a vector of its own lines.
class SectionBuilder {
public:
    explicit SectionBuilder(Catalogue& cat) : cat_(cat) {}

    // About how many lines the file holds: a large section gets room for the rest at
    // once instead of growing (and moving) step by step.
    void expect(std::size_t lines) { expected_ = lines; }

    void preamble(std::string&& l) {
        ++seen_;
        cat_.preamble.push_back(std::move(l));
    }
    void link(std::string&& l) {
        ++seen_;
        if (links_.size() == links_.capacity() && links_.size() >= 4096 && expected_ > seen_)
            links_.reserve(links_.size() + (expected_ - seen_) + 1);
        links_.push_back(std::move(l));
    }
    void keep(std::string&& entry) {
        // Room taken for lines that went to later sections is given back.
        if (links_.capacity() - links_.size() > links_.size() + 4096) links_.shrink_to_fit();
        cat_.append(Section{std::move(entry), std::move(links_)});
        links_ = {};
    }
    void drop() { links_.clear(); }

private:
    Catalogue& cat_;
    std::vector<std::string> links_;  // the open section's
    std::size_t expected_ = 0;
    std::size_t seen_ = 0;
};

// Sections as ranges of one vector of views.
class TextBuilder {
public:
    explicit TextBuilder(CatalogueText& text) : text_(text) {}
    void preamble(std::string_view&& l) { text_.preamble.push_back(l); }
    void link(std::string_view&& l) { text_.lines.push_back(l); }
    void keep(std::string_view&& entry) {
        text_.sections.push_back({entry, first_, text_.lines.size() - first_});
        first_ = text_.lines.size();
    }
    void drop() { text_.lines.resize(first_); }

private:
    CatalogueText& text_;
    std::size_t first_ = 0;
};

}  // namespace

void parseCatalogue(std::vector<std::string>&& lines, Catalogue& cat) {
    SectionBuilder builder(cat);
    CatalogueReader<std::string, SectionBuilder> reader(builder);
    for (std::string& l : lines) reader.line(std::move(l));
    reader.finish();
}

void readCatalogue(const std::string& path, Catalogue& cat, bool& cutAtNul) {
    SectionBuilder builder(cat);
    CatalogueReader<std::string, SectionBuilder> reader(builder);
    try {
        readLines(
            path, cutAtNul, [&reader](std::string&& l) { reader.line(std::move(l)); },
            [&builder](std::size_t n) { builder.expect(n); });
    } catch (...) {
        cat.clear();  // a file that could not be read whole gives no catalogue
        throw;
    }
    reader.finish();
}

CatalogueText readCatalogueText(const std::string& path) {
    return parseCatalogueText(readFileBytes(path));
}

CatalogueText parseCatalogueText(std::string bytes) {
    CatalogueText text;
    text.bytes = std::move(bytes);
    // Room for lines of 32 bytes on average; only what is filled is ever touched.
    text.lines.reserve(text.bytes.size() / 32 + 16);
    TextBuilder builder(text);
    CatalogueReader<std::string_view, TextBuilder> reader(builder);
    text.cutAtNul =
        !forEachLineView(text.bytes, [&reader](std::string_view l) { reader.line(std::move(l)); });
    reader.finish();
    return text;
}

void ensureCatalogueFile(const std::string& path) {
    if (!fileExists(path)) writeLines(path, defaultCatalogueLines());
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

void writeCatalogueTo(FileSink& sink, const Catalogue& cat) {
    // Streamed section by section: a large catalogue never needs a copy in memory.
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
}

void writeCatalogue(const std::string& path, const Catalogue& cat) {
    replaceFileStreaming(path, [&cat](FileSink& sink) { writeCatalogueTo(sink, cat); });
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
    // The inputs go only once the new catalogue is safely on disk; a catalogue it
    // replaces is kept as its backup, as every save keeps it.
    const std::string target = resolveInFolder(folder, "Main.tex");
    replaceKeepingBackup(target, target + ".bak", true, [&out](FileSink& sink) {
        for (const auto& l : out) {
            sink.buffer += l;
            sink.buffer += "\r\n";
            sink.drain();
        }
    });
    for (const auto& p : consumed) removeFile(p);
    removeFile(mainTxt);
}

}  // namespace mirel
