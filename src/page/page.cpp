#include "page/page.h"

#include <langinfo.h>

#include <algorithm>
#include <ctime>

#include "catalogue/catalogue_file.h"
#include "page/anchor.h"
#include "page/pagesearch_script.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/files/chunkwriter.h"
#include "platform/files/linereader.h"
#include "platform/files/textfile.h"
#include "platform/text.h"

namespace mirel {

namespace {

// A value inside a double-quoted attribute: a '"' in it would end the attribute and
// let the rest of the text add attributes of its own, so it goes in as "&quot;".
void appendQuotedValue(std::string& out, std::string_view value) {
    // The search goes on only in what follows the last quote found, so the inserted entity is not
    // scanned again.
    for (std::size_t q; (q = value.find('"')) != std::string_view::npos;) {
        out += value.substr(0, q);
        out += "&quot;";
        value.remove_prefix(q + 1);
    }
    out += value;
}

}  // namespace

std::string GetResTag(std::string_view tag, std::string_view cls, std::string_view content,
                      bool close) {
    std::string s;
    s.reserve(tag.size() * 2 + cls.size() + content.size() + 16);
    s += '<';
    s += tag;
    if (!cls.empty()) {
        s += " class=\"";
        appendQuotedValue(s, cls);
        s += '"';
    }
    s += '>';
    s += content;
    if (close) {
        s += "</";
        s += tag;
        s += '>';
    }
    return s;
}

namespace {

std::string now(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[128];
    // strftime returns 0 when the result does not fit in buf, which gives an empty text here.
    std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    std::string text(buf, n);
    // The locale writes in its own charset; the page holds code-page bytes.
    bool ascii = true;
    // Plain ASCII is taken to be the same in both charsets and skips the conversion.
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) return text;
    try {
        const CodePage locale(nl_langinfo(CODESET));
        return CodePage::active().fromUtf16(locale.toUtf16(text));
    } catch (const Error&) {
        // When the conversion fails, the date stays in the locale's own bytes and the page is
        // still written.
        return text;
    }
}

// Replaces, one at a time, the first occurrence of `token` (ASCII upper case) in any
// letter case; the clock is read for each replacement.
void expand(std::string& text, std::string_view token, const char* format) {
    for (;;) {
        // The index found in the upper-cased copy is used on the text itself, so both must have
        // the same length. The copy is made again each round because the replacement moves what
        // follows.
        std::size_t at = asciiUpper(text).find(token);
        if (at == std::string::npos) return;
        text.replace(at, token.size(), now(format));
    }
}

void line(std::string& out, std::string_view s) {
    out += s;
    out += "\r\n";
}

}  // namespace

std::string ExpandDateTime(std::string_view text) {
    std::string s(text);
    expand(s, "%DATE%", "%x");
    expand(s, "%TIME%", "%X");
    return s;
}

namespace {

// An anchor, with its icon's class when the page shows icons.
template <class Out>
void appendLink(Out& out, std::string_view targetAttr, std::string_view linkLine,
                PageIcons* icons) {
    if (icons)
        appendAnchor(out, targetAttr, linkLine,
                     [icons](std::string_view address) -> std::string_view {
                         return icons->classOf(address);
                     });
    else
        appendAnchor(out, targetAttr, linkLine);
}

void appendLink(std::string& out, std::string_view targetAttr, std::string_view linkLine,
                PageIcons* icons) {
    StringOut o{out};
    appendLink(o, targetAttr, linkLine, icons);
}

constexpr std::size_t kDrainBytes = 64 * 1024;

// A section's cell up to its anchors: GetResTag's layout, written in place.
void appendCellHead(std::string& out, std::string_view name, std::string_view style) {
    name = spaceTrim(name);
    style = spaceTrim(style);
    out += "<td class=\"";
    // An empty style gives the classes "td" and "h2"; the style "red" gives "red" and "redh2".
    appendQuotedValue(out, style.empty() ? std::string_view("td") : style);
    out += "\"><h2 class=\"";
    appendQuotedValue(out, style);
    out += "h2\">";
    out += name;
    out += "</h2>";
}

template <class Links>
void appendCell(std::string& out, std::string_view name, std::string_view style,
                std::string_view targetAttr, const Links& links, const std::function<void()>& drain,
                PageIcons* icons) {
    appendCellHead(out, name, style);
    if (links.empty()) {
        appendLink(out, targetAttr, "", icons);
    } else {
        // A cell can be as large as its section: it goes out piece by piece, measured
        // in bytes, as one anchor may be long.
        for (std::string_view l : links) {
            appendLink(out, targetAttr, l, icons);
            if (drain && out.size() >= kDrainBytes) drain();
        }
    }
    out += "</td>\r\n";
}

// At least 1, since the row arithmetic takes remainders by it: 0 gives 1 and 50 gives 20.
std::size_t columns(const PageInput& in) {
    return static_cast<std::size_t>(std::clamp(in.col, 1, 20));
}

std::string targetAttribute(const PageInput& in) {
    // Trimming only decides whether there is a target; the value itself goes in as stored, with
    // its spaces.
    return spaceTrim(in.target).empty() ? std::string() : "target=" + in.target;
}

// The page up to its first cell.
void appendPageHead(const PageInput& in, std::string& out) {
    static const std::vector<std::string> none;
    const auto& head = in.headLines ? *in.headLines : none;
    const auto& css = in.css ? *in.css : none;
    line(out, "");
    line(out, "<html><head>");
    for (const auto& h : head) line(out, h);
    line(out, "<style>");
    line(out, "<!--");
    for (const auto& c : css) line(out, c);
    line(out, "-->");
    line(out, "</style>");
    if (in.icons)
        for (const std::string& l : in.icons->styleLines()) line(out, l);
    line(out, "</head>");
    line(out, GetResTag("body", "body", "", false));
    if (in.search)
        for (const std::string& l : pageSearchLines()) line(out, l);
    std::string_view title = spaceTrim(in.title);
    if (!title.empty()) line(out, GetResTag("h1", "h1", ExpandDateTime(title), true));
    line(out, GetResTag("table", "table", "", false));
    line(out, "<tr>");
}

// After cell number `i` (from 0).
void appendAfterCell(std::string& out, std::size_t i, std::size_t col) {
    // With 3 columns the row breaks after the indexes 2, 5, 8 and so on.
    if ((i + 1) % col == 0) line(out, "</tr><tr>");
}

// The page after its `count` cells.
void appendPageTail(const PageInput& in, std::size_t count, std::string& out) {
    const std::size_t col = columns(in);
    // Five cells in 3 columns leave 5 % 3 = 2, so 3 - 2 = 1 filler cell is added. With six cells,
    // or none, the remainder is 0 and the row already open is closed without fillers.
    if (count % col != 0) {
        for (std::size_t k = 0; k < col - count % col; ++k)
            line(out, "<td><h2>&nbsp;</h2>&nbsp;</td>");
    }
    line(out, "</tr></table>");
    std::string foot = ExpandDateTime(spaceTrim(in.foot));
    if (!foot.empty()) line(out, "<p class=\"foot\">" + foot + "</p>");
    line(out, "</table></body></html>");
}

// The cells of a catalogue file, written as the file's lines are read: a cell's
// anchors go out as its lines come, except those of a section with an empty entry
// text, which is kept only when it is the file's last; its lines are copied, as a
// line's view lasts only for its call.
class CellWriter {
public:
    CellWriter(ChunkWriter& out, std::string targetAttr, std::size_t col, PageIcons* icons)
        : out_(out), targetAttr_(std::move(targetAttr)), col_(col), icons_(icons) {}

    std::size_t cells() const { return cells_; }

    void open(std::string_view entry) {
        anchors_ = 0;
        held_ = entry.empty();
        if (!held_) head(entry);
    }
    void preamble(std::string_view&&) {}
    void link(std::string_view&& l) {
        if (held_) {
            heldLines_.emplace_back(l);
            return;
        }
        anchor(l);
    }
    void keep(std::string_view entry) {
        if (held_) {
            head(entry);
            for (const std::string& l : heldLines_) anchor(l);
            heldLines_.clear();
        }
        if (anchors_ == 0) appendLink(out_, targetAttr_, "", icons_);
        text_.clear();
        text_ += "</td>\r\n";
        appendAfterCell(text_, cells_++, col_);
        out_.append(text_);
    }
    void drop() { heldLines_.clear(); }

private:
    void head(std::string_view entry) {
        text_.clear();
        appendCellHead(text_, field(entry, 1), field(entry, 2));
        out_.append(text_);
    }
    void anchor(std::string_view l) {
        appendLink(out_, targetAttr_, l, icons_);
        ++anchors_;
    }

    ChunkWriter& out_;
    const std::string targetAttr_;
    const std::size_t col_;
    PageIcons* const icons_;
    std::string text_;  // a cell's head or tail, reused
    std::size_t cells_ = 0;
    std::size_t anchors_ = 0;
    bool held_ = false;
    std::vector<std::string> heldLines_;
};

}  // namespace

void buildPageBytes(const PageInput& in, std::string& out, const std::function<void()>& afterCell) {
    static const std::vector<Section> noSections;
    static const SectionNames none;
    const auto& sections = in.sections ? *in.sections : noSections;
    const auto& names = in.names ? *in.names : none;
    const auto& styles = in.styles ? *in.styles : none;
    const std::size_t col = columns(in);
    const std::string targetAttr = targetAttribute(in);

    appendPageHead(in, out);
    const std::size_t count = sections.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view name = i < names.size() ? names[i] : sections[i].name();
        std::string_view style = i < styles.size() ? styles[i] : sections[i].style();
        appendCell(out, name, style, targetAttr, sections[i].links, afterCell, in.icons.get());
        appendAfterCell(out, i, col);
        if (afterCell) afterCell();
    }
    appendPageTail(in, count, out);
}

const std::vector<std::string>& pageSearchLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> l = {
            ("<div class=\"search\"><input type=\"search\" class=\"search\" "
             "placeholder=\"&#128269;\"></div>"),
            // The link the arrow keys chose, seen in any style sheet.
            "<style>a.mirel-chosen {outline: 2px solid; outline-offset: 2px}</style>",
            "<script>",
        };
        std::string_view script = templates::kPageSearchScript;
        while (!script.empty()) {
            const std::size_t end = script.find('\n');
            l.emplace_back(script.substr(0, end));
            script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        }
        l.emplace_back("</script>");
        return l;
    }();
    return lines;
}

PageInput pageInputFor(const CatalogueDocument& doc) {
    PageInput in;
    in.snapshot = doc.snapshot();
    in.sections = in.snapshot.get();
    in.names = &doc.sectionNames();
    in.styles = &doc.styleNames();
    in.guarded = guardedFilesFor(doc);
    return in;
}

std::vector<std::string> buildPage(const PageInput& in) {
    std::string bytes;
    buildPageBytes(in, bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Each piece of the page ends in CR LF, so the search finds one, and end + 2 is the start
        // of the next line.
        std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

namespace {

// What the page will take: the page it replaces, as most starts write the same page
// again, else a little more than the catalogue.
std::size_t estimatedPageSize(const std::string& page, const std::string& catalogue) {
    if (const auto size = regularFileSize(page)) return *size;
    if (const auto size = regularFileSize(catalogue)) return *size / 4 * 5;
    return 0;
}

}  // namespace

void writePageOfFile(const PageInput& in, const std::string& catalogue, const std::string& path) {
    checkPagePath(path, in.guarded);
    // Opened first: a catalogue that cannot be opened stops the page before it starts.
    LineReader lines(catalogue);
    const std::size_t estimate = estimatedPageSize(path, catalogue);
    StagedFile(
        path, StagedFile::Fill{[&](int fd) {
            ChunkWriter out(fd);
            out.preallocate(estimate);
            std::string head;
            appendPageHead(in, head);
            out.append(head);
            CellWriter cells(out, targetAttribute(in), columns(in), in.icons.get());
            CatalogueReader<std::string_view, CellWriter, std::string> reader(cells);
            lines.forEachLine([&reader](std::string_view l) { reader.line(std::string_view(l)); });
            reader.finish();
            std::string tail;
            appendPageTail(in, cells.cells(), tail);
            out.append(tail);
            return out.finish();
        }})
        .commit();
}

void writePage(const PageInput& in, const std::string& path) {
    checkPagePath(path, in.guarded);
    // Streamed: a large page never needs a buffer of its own size.
    replaceFileStreaming(path, [&in](FileSink& sink) {
        // The page's tail is added after the last drain and is still in sink.buffer when this call
        // returns.
        buildPageBytes(in, sink.buffer, [&sink] { sink.drain(); });
    });
}

}  // namespace mirel
