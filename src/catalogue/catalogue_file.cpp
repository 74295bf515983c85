#include "catalogue/catalogue_file.h"

#include <algorithm>
#include <memory>
#include <set>

#include "catalogue/catalogue.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/files/filebytes.h"
#include "platform/files/linescan.h"
#include "platform/files/textfile.h"
#include "platform/folder/backup.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

struct LineEstimate {
    std::size_t lines = 0, sections = 0;
};

// Sections from lines held as strings: each line moved into its section.
class SectionBuilder {
public:
    explicit SectionBuilder(Catalogue& cat) : cat_(cat) {}
    ~SectionBuilder() { links_.build(); }  // gives back the room never filled
    void open(const std::string&) {}
    void preamble(std::string&& l) { cat_.preamble.push_back(std::move(l)); }
    void link(std::string&& l) { links_.add(std::move(l)); }
    void keep(std::string&& entry) { cat_.append(Section{std::move(entry), links_.cut()}); }
    void drop() { links_.discard(); }

private:
    Catalogue& cat_;
    LinkLines::Builder links_;
};

// Sections from lines that are views into the file's bytes: each link line stays one,
// and every section is a range of one store of entries.
class ViewBuilder {
public:
    ViewBuilder(Catalogue& cat, std::shared_ptr<const FileBytes> bytes,
                const LineEstimate& expected)
        : cat_(cat), bytes_(std::move(bytes)), links_(bytes_) {
        // Room for about the whole file at once instead of growing (and moving) step by
        // step; what is never filled is never touched. Never more than the file's own
        // size, whatever its first part says.
        const std::size_t size = bytes_->size();
        links_.reserve(std::min(expected.lines + expected.lines / 8 + 16, size / 8));
        cat_.reserve(std::min(expected.sections + expected.sections / 8 + 16, size / 64));
    }
    ~ViewBuilder() { links_.build(); }  // gives back the room never filled

    void open(std::string_view) {}
    void preamble(std::string_view&& l) { cat_.preamble.emplace_back(l); }
    void link(std::string_view&& l) {
        links_.addView(static_cast<std::size_t>(l.data() - bytes_->data()), l.size());
    }
    void keep(std::string_view&& entry) { cat_.append(Section{std::string(entry), links_.cut()}); }
    void drop() { links_.discard(); }

private:
    Catalogue& cat_;
    std::shared_ptr<const FileBytes> bytes_;
    LinkLines::Builder links_;
};

// About how many lines and section headers `text` holds, from its first part.
LineEstimate estimateLines(std::string_view text) {
    // Three samples, at the start, the middle and the end: the lines of a catalogue
    // often grow longer as it goes (numbers, later additions).
    constexpr std::size_t kSample = 64 * 1024;
    std::string_view samples[3] = {text.substr(0, kSample)};
    if (text.size() > 3 * kSample) {
        samples[1] = text.substr(text.size() / 2 - kSample / 2, kSample);
        samples[2] = text.substr(text.size() - kSample);
    }
    std::size_t ends = 0, headers = 0, sampled = 0;
    char eol = '\n';
    for (std::string_view sample : samples) {
        sampled += sample.size();
        for (char c : sample) ends += c == '\n';
    }
    if (ends == 0) {  // a file of CR line ends
        eol = '\r';
        for (std::string_view sample : samples)
            for (char c : sample) ends += c == '\r';
    }
    if (ends == 0) return {};
    for (std::string_view sample : samples)
        for (std::size_t i = 1; i < sample.size(); ++i)
            headers += sample[i] == '[' && sample[i - 1] == eol;
    headers += !text.empty() && text[0] == '[';
    const double scale = static_cast<double>(text.size()) / static_cast<double>(sampled);
    return {static_cast<std::size_t>(scale * static_cast<double>(ends)),
            static_cast<std::size_t>(scale * static_cast<double>(headers))};
}

}  // namespace

void parseCatalogue(std::vector<std::string>&& lines, Catalogue& cat) {
    SectionBuilder builder(cat);
    CatalogueReader<std::string, SectionBuilder> reader(builder);
    for (std::string& l : lines) reader.line(std::move(l));
    reader.finish();
}

void readCatalogue(const std::string& path, Catalogue& cat, bool& cutAtNul) {
    parseCatalogueBytes(std::make_shared<const FileBytes>(FileBytes::read(path)), cat, cutAtNul);
}

void parseCatalogueBytes(const std::shared_ptr<const FileBytes>& bytes, Catalogue& cat,
                         bool& cutAtNul) {
    const std::string_view text = bytes->textBeforeNul(cutAtNul);
    ViewBuilder builder(cat, bytes, estimateLines(text));
    CatalogueReader<std::string_view, ViewBuilder> reader(builder);
    const char* const end = text.data() + text.size();
    bool afterCr = false;
    const char* rest =
        scanLines(text.data(), end, afterCr, [&reader](const char* b, const char* e) {
            reader.line(std::string_view(b, static_cast<std::size_t>(e - b)));
        });
    if (rest < end) reader.line(std::string_view(rest, static_cast<std::size_t>(end - rest)));
    reader.finish();
}

namespace {

// Collects the sections of a catalogue read as views into its bytes.
class TextBuilder {
public:
    explicit TextBuilder(CatalogueText& text) : text_(text) {}
    void open(std::string_view) {}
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
    text.cutAtNul = !forEachLineView(
        text.bytes, [&reader](std::string_view l) { reader.line(std::string_view(l)); });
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
    writeSectionsTo(sink, cat.sections(), cat.preamble);
}

void writeSectionsTo(FileSink& sink, const Sections& sections,
                     const std::vector<std::string>& preamble) {
    // Streamed section by section: a large catalogue never needs a copy in memory.
    std::string& out = sink.buffer;
    auto line = [&out](std::string_view l) {
        out += l;
        out += "\r\n";
    };
    for (const auto& l : preamble) line(l);
    for (const auto& s : sections) {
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

    // An entry with no section name (an empty line, a lone "|") has the file ".txt".
    auto linkFile = [&](const std::string& entry) -> std::string {
        std::string_view name = field(entry, 1);
        if (!name.empty() && !isPlainName(name)) return {};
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
