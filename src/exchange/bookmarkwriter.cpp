// Writing the catalogue as a browser bookmark file.
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "exchange/bookmarkformat.h"
#include "exchange/bookmarks.h"
#include "exchange/htmltext.h"
#include "platform/codepage/codepage.h"
#include "platform/files/textfile.h"
#include "platform/text.h"

namespace mirel {

namespace {

// The n-th field of a link line counted by its bars (0 the address), empty fields
// included; empty past the last bar.
std::string_view positionalField(std::string_view line, int n) {
    for (; n > 0; --n) {
        const std::size_t bar = line.find('|');
        if (bar == std::string_view::npos) return {};
        line.remove_prefix(bar + 1);
    }
    return line.substr(0, line.find('|'));
}

template <class Out>
void writeBookmarks(const Catalogue& cat, std::string& out, Out&& drain) {
    const BookmarkText text(CodePage::active());
    auto line = [&out](std::string_view indent, std::string_view l) {
        out += indent;
        out += l;
        out += "\r\n";
    };
    line("", kBookmarkDoctype);
    line("", "<!-- This is an automatically generated file.");
    line("", "     It will be read and overwritten.");
    line("", "     DO NOT EDIT! -->");
    line("", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">");
    line("", "<TITLE>Bookmarks</TITLE>");
    line("", "<H1>Bookmarks</H1>");
    line("", "<DL><p>");
    for (const Section& s : cat.sections()) {
        out += "    <DT><H3";
        if (!s.style().empty()) {
            out += ' ';
            out += kBookmarkStyleAttribute;
            out += "=\"" + text.toHtml(s.style()) + "\"";
        }
        out += '>';
        out += text.toHtml(s.name());
        out += "</H3>\r\n";
        line("    ", "<DL><p>");
        for (std::string_view l : s.links) {
            // Fields by position where the address leads, so a link without a title
            // ("a||description") comes back as it went out.
            std::string_view address = positionalField(l, 0), title = positionalField(l, 1),
                             desc = positionalField(l, 2);
            if (address.empty()) address = field(l, 1), title = field(l, 2), desc = field(l, 3);
            if (address.empty()) continue;  // a blank line or a lone bar is no link
            out += "        <DT><A HREF=\"";
            out += text.addressToHtml(address);
            out += "\">";
            out += text.toHtml(title);
            out += "</A>\r\n";
            if (!blankTrim(desc).empty()) line("        <DD>", text.toHtml(desc));
            drain();
        }
        line("    ", "</DL><p>");
    }
    line("", "</DL><p>");
}

}  // namespace

std::string formatBookmarks(const Catalogue& cat) {
    std::string out;
    writeBookmarks(cat, out, [] {});
    return out;
}

void exportBookmarks(const std::string& path, const CatalogueDocument& doc) {
    replaceFileStreaming(path, [&doc](FileSink& sink) {
        writeBookmarks(doc.catalogue(), sink.buffer, [&sink] { sink.drain(); });
    });
}

}  // namespace mirel
