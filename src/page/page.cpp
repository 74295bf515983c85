#include "page/page.h"

#include <langinfo.h>

#include <algorithm>
#include <ctime>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace mirel {

namespace {

// A value inside a double-quoted attribute: a '"' in it would end the attribute and
// let the rest of the text add attributes of its own, so it goes in as "&quot;".
void appendQuotedValue(std::string& out, std::string_view value) {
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
    std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    std::string text(buf, n);
    // The locale writes in its own charset; the page holds code-page bytes.
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) return text;
    try {
        const CodePage locale(nl_langinfo(CODESET));
        return CodePage::active().fromUtf16(locale.toUtf16(text));
    } catch (const Error&) {
        return text;
    }
}

// Replaces, one at a time, the first occurrence of `token` (ASCII upper case) in any
// letter case; the clock is read for each replacement.
void expand(std::string& text, std::string_view token, const char* format) {
    for (;;) {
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

LinkFields splitLink(std::string_view l) {
    std::string_view st = spaceTrim(l);
    if (st.empty() || st == "|") return {};
    std::string_view f[3];
    std::size_t i = 0;
    for (auto& out : f) {
        std::size_t b = l.find_first_not_of('|', i);
        if (b == std::string_view::npos) break;
        std::size_t e = l.find('|', b);
        if (e == std::string_view::npos) e = l.size();
        out = l.substr(b, e - b);
        i = e;
    }
    return {f[0], f[1], f[2]};
}

namespace {

void appendAnchor(std::string& out, std::string_view targetAttr, std::string_view linkLine) {
    LinkFields f = splitLink(linkLine);
    std::string_view address = spaceTrim(f.address);
    std::string_view title = spaceTrim(f.title);
    std::string_view description = blankTrim(f.description);
    out += "<a ";
    out += targetAttr;
    out += " href=";
    out += address;
    if (!description.empty()) {
        out += " title=\"";
        appendQuotedValue(out, description);
        out += '"';
    }
    out += '>';
    out += title.empty() ? address : title;
    out += "</a><br>";
}

template <class Links>
void appendCell(std::string& out, std::string_view name, std::string_view style,
                std::string_view targetAttr, const Links& links,
                const std::function<void()>& drain) {
    name = spaceTrim(name);
    style = spaceTrim(style);
    // GetResTag's layout, written in place: a page has one cell per section.
    out += "<td class=\"";
    appendQuotedValue(out, style.empty() ? std::string_view("td") : style);
    out += "\"><h2 class=\"";
    appendQuotedValue(out, style);
    out += "h2\">";
    out += name;
    out += "</h2>";
    if (links.empty()) {
        appendAnchor(out, targetAttr, "");
    } else {
        // A cell can be as large as its section: it goes out piece by piece.
        constexpr std::size_t kAnchorsPerDrain = 256;
        std::size_t k = 0;
        for (const auto& l : links) {
            appendAnchor(out, targetAttr, l);
            if (drain && ++k % kAnchorsPerDrain == 0) drain();
        }
    }
    out += "</td>\r\n";
}

}  // namespace

void buildPageBytes(const PageInput& in, std::string& out, const std::function<void()>& afterCell) {
    static const std::vector<std::string> none;
    const auto& sections = in.sections ? *in.sections : std::vector<Section>{};
    const auto& names = in.names ? *in.names : none;
    const auto& styles = in.styles ? *in.styles : none;
    const auto& head = in.headLines ? *in.headLines : none;
    const auto& css = in.css ? *in.css : none;
    const std::size_t col = static_cast<std::size_t>(std::clamp(in.col, 1, 20));

    line(out, "");
    line(out, "<html><head>");
    for (const auto& h : head) line(out, h);
    line(out, "<style>");
    line(out, "<!--");
    for (const auto& c : css) line(out, c);
    line(out, "-->");
    line(out, "</style>");
    line(out, "</head>");
    line(out, GetResTag("body", "body", "", false));
    if (in.search)
        for (const std::string& l : pageSearchLines()) line(out, l);
    std::string_view title = spaceTrim(in.title);
    if (!title.empty()) line(out, GetResTag("h1", "h1", ExpandDateTime(title), true));
    line(out, GetResTag("table", "table", "", false));
    line(out, "<tr>");

    std::string targetAttr;
    if (!spaceTrim(in.target).empty()) targetAttr = "target=" + in.target;
    const std::size_t count = in.text ? in.text->sections.size() : sections.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (in.text) {
            const CatalogueText::Section& s = in.text->sections[i];
            appendCell(out, s.name(), s.style(), targetAttr, in.text->links(s), afterCell);
        } else {
            std::string_view name =
                i < names.size() ? std::string_view(names[i]) : sections[i].name();
            std::string_view style =
                i < styles.size() ? std::string_view(styles[i]) : sections[i].style();
            appendCell(out, name, style, targetAttr, sections[i].links, afterCell);
        }
        if ((i + 1) % col == 0) line(out, "</tr><tr>");
        if (afterCell) afterCell();
    }
    if (count % col != 0) {
        for (std::size_t k = 0; k < col - count % col; ++k)
            line(out, "<td><h2>&nbsp;</h2>&nbsp;</td>");
    }
    line(out, "</tr></table>");
    std::string foot = ExpandDateTime(spaceTrim(in.foot));
    if (!foot.empty()) line(out, "<p class=\"foot\">" + foot + "</p>");
    line(out, "</table></body></html>");
}

const std::vector<std::string>& pageSearchLines() {
    static const std::vector<std::string> lines = {
        "<div class=\"search\"><input type=\"search\" class=\"search\" placeholder=\"&#128269;\" "
        "oninput=\"mirelFilter(this.value)\"></div>",
        "<script>",
        "function mirelFilter(q) {",
        "  q = q.toLowerCase();",
        "  var cells = document.querySelectorAll('table.table td');",
        "  for (var i = 0; i < cells.length; i++) {",
        "    var links = cells[i].getElementsByTagName('a'), shown = 0;",
        "    for (var j = 0; j < links.length; j++) {",
        "      var a = links[j], on = (a.textContent + ' ' + (a.getAttribute('href') || '') + ' ' "
        "+",
        "          (a.getAttribute('title') || '')).toLowerCase().indexOf(q) >= 0;",
        "      a.style.display = on ? '' : 'none';",
        "      var br = a.nextSibling;",
        "      if (br && br.nodeName == 'BR') br.style.display = on ? '' : 'none';",
        "      if (on) shown++;",
        "    }",
        "    cells[i].style.display = q && !shown ? 'none' : '';",
        "  }",
        "}",
        "</script>",
    };
    return lines;
}

PageInput pageInputFor(const CatalogueDocument& doc) {
    PageInput in;
    in.sections = &doc.catalogue().sections();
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
        std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void writePage(const PageInput& in, const std::string& path) {
    checkPagePath(path, in.guarded);
    // Streamed: a large page never needs a buffer of its own size.
    replaceFileStreaming(path, [&in](FileSink& sink) {
        buildPageBytes(in, sink.buffer, [&sink] { sink.drain(); });
    });
}

}  // namespace mirel
