#include "exchange/pageimport.h"
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "exchange/textexchange.h"
#include "page/page.h"
#include "platform/error.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;
using test::crlf;
using test::TempDir;

TEST(PageTokenizer, CutsAtAngleBrackets) {
    struct Case {
        const char* line;
        Lines tokens;
    } cases[] = {
        {"<td class=\"news\"><h2 class=\"newsh2\">News</h2><a target=_blank href=a.htm "
         "title=\"First site\">"
         "Alpha</a><br></td>",
         {"<td class=\"news\"", "<h2 class=\"newsh2\"", "News", "/h2",
          "<a target=_blank href=a.htm title=\"First site\"", "Alpha", "/a", "<br", "</td"}},
        {"<a  href=></a><br>", {"<a  href=", "</a", "<br"}},
        {"</tr><tr>", {"</tr", "<tr"}},
        {"<td><h2>&nbsp;</h2>&nbsp;</td>", {"<td", "<h2", "&nbsp;", "/h2", "&nbsp;", "/td"}},
        {"text<b>after", {"text", "b"}},  // "<" ends a token and is dropped
        {"x>>y<", {"x", ">y"}},           // the character after an end starts a token
        {"<>", {"<"}},
        {"no brackets", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tokenizePageLine(c.line), c.tokens) << c.line;
}

// The page the generator writes for a catalogue: two columns, one filler cell, a
// target on every anchor, a title, a footer.
Lines generatedPage(const Lines& catalogueLines) {
    Catalogue cat;
    parseCatalogue(catalogueLines, cat);
    Lines names, styles;
    for (const auto& s : cat.sections()) {
        names.emplace_back(s.name());
        styles.emplace_back(s.style());
    }
    Lines head{defaultHeadLine()}, css{"td.news {color:red}"};
    PageInput in;
    in.sections = &cat.sections();
    const SectionNames shownNames(names), shownStyles(styles);
    in.names = &shownNames;
    in.styles = &shownStyles;
    in.headLines = &head;
    in.css = &css;
    in.title = "My links";
    in.foot = "Made by hand";
    in.target = "_blank";
    in.col = 2;
    return buildPage(in);
}

TEST(PageImport, AGeneratedPageGivesTheDocumentedExchangeFile) {
    const Lines page =
        generatedPage({"[News|news]", "a.htm|Alpha|First site", "b.htm",
                       "http://x/?a=b&c=d|Query|described", "[Misc]", "c.htm|Gamma", "[Empty]"});
    EXPECT_EQ(pageToExchange(page),
              (Lines{"[News|news]", "a.htm|Alpha", "b.htm|b.htm", "http://x/?a=b&c=d|Query", "",
                     "[Misc|td]", "c.htm|Gamma", "", "[Empty|td]", "|", ""}));
}

TEST(PageImport, WritesTheExchangeFileBesideThePage) {
    TempDir dir;
    test::writeBytes(dir / "my.links.htm", crlf(generatedPage({"[News|news]", "a.htm|Alpha"})));
    EXPECT_EQ(importPage(dir / "my.links.htm"), dir / "my.tex");
    EXPECT_EQ(test::readBytes(dir / "my.tex"), crlf({"[News|news]", "a.htm|Alpha", ""}));
    // Running it again writes the same file.
    EXPECT_EQ(importPage(dir / "my.links.htm"), dir / "my.tex");
    EXPECT_EQ(test::readBytes(dir / "my.tex"), crlf({"[News|news]", "a.htm|Alpha", ""}));
}

TEST(PageImport, OutputName) {
    EXPECT_EQ(exchangeNameFor("/home/u/links.htm"), "/home/u/links.tex");
    EXPECT_EQ(exchangeNameFor("/home/u/my.links.htm"), "/home/u/my.tex");
    EXPECT_EQ(exchangeNameFor("/home/u.d/links"), "/home/u.d/links.tex");
    EXPECT_EQ(exchangeNameFor("links.htm"), "links.tex");
}

TEST(PageImport, AnEarlyEndIsTheListIndexErrorAndWritesNothing) {
    struct Case {
        const char* what;
        Lines page;
        const char* message;
    } cases[] = {
        {"no <tr>", {"<html>", " <tr>", "</html>"}, "List index out of bounds (3)"},
        {"empty page", {}, "List index out of bounds (0)"},
        {"blank line after <tr>",
         {"<tr>", "<td class=\"td\"><h2 class=\"h2\">A</h2></td>", " \t"},
         "List index out of bounds (0)"},
        {"line without tokens", {"<tr>", "plain text"}, "List index out of bounds (0)"},
        {"short cell", {"<tr>", "<td>x"}, "List index out of bounds (2)"},
        {"short cell, two tokens", {"<tr>", "<td><h2>"}, "List index out of bounds (2)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::writeBytes(dir / "links.htm", crlf(c.page));
        test::writeBytes(dir / "links.tex", "earlier export");
        try {
            importPage(dir / "links.htm");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(test::readBytes(dir / "links.tex"), "earlier export") << c.what;
    }
}

TEST(PageImport, CellsThatAreNotSectionsAreSkipped) {
    const Lines page{"<tr>", "<td><h2>&nbsp;</h2>&nbsp;</td>", "</tr><tr>",
                     "<td class=\"x\"><h2>S</h2><a href=u>T</a><br><a href=v>",  // last anchor has
                                                                                 // nothing after it
                     "<p class=\"foot\">footer</p>", "</table></body></html>"};
    EXPECT_EQ(pageToExchange(page), (Lines{"[S|x]", "u|T", ""}));
}

TEST(PageImport, AMissingPageIsAFileError) {
    TempDir dir;
    EXPECT_THROW(importPage(dir / "links.htm"), Error);
    EXPECT_FALSE(test::exists(dir / "links.tex"));
}

TEST(PageImport, ItsFileMergesBackWithTheStyleNameTd) {
    TempDir dir;
    test::writeBytes(dir / "main.tex",
                     crlf({"[News|news]", "a.htm|Alpha|First site", "[Misc]", "c.htm|Gamma"}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    Lines page = generatedPage({"[News|news]", "a.htm|Alpha|First site", "[Misc]", "c.htm|Gamma"});
    importExchangeLines(pageToExchange(page), doc);
    doc.SaveMain();
    doc.LoadRazdels();
    EXPECT_EQ(doc.sectionNames(), (Lines{"News", "Misc", "Misc"}));
    EXPECT_EQ(doc.styleNames(), (Lines{"news", "", "td"}));
    // Without its description the line reads as a new one.
    EXPECT_EQ(doc.sections().at(0).links, (Lines{"a.htm|Alpha|First site", "a.htm|Alpha"}));
}

}  // namespace
}  // namespace mirel
