#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/settings.h"
#include "page/page.h"
#include "platform/error.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

std::string today(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

// A page built from plain sections; names and styles come from the entry texts.
struct PageFixture {
    std::vector<Section> sections;
    SectionNames names, styles;
    Lines head{defaultHeadLine()}, css;
    PageInput in;

    explicit PageFixture(std::vector<Section> s) : sections(std::move(s)) {
        Lines n, st;
        for (const auto& sec : sections) {
            n.emplace_back(sec.name());
            st.emplace_back(sec.style());
        }
        names = n;
        styles = st;
        in.sections = &sections;
        in.names = &names;
        in.styles = &styles;
        in.headLines = &head;
        in.css = &css;
    }
    Lines build() const { return buildPage(in); }
};

TEST(Page, WorkedExampleByteForByte) {
    PageFixture f({{"News|news", {"a.htm|Alpha|First site", "b.htm"}},
                   {"Misc", {"c.htm|Gamma"}},
                   {"Empty", {}}});
    f.css = {"td.news {color:red}", "h2.newsh2 {font-size:small}"};
    f.in.title = "My links";
    f.in.foot = "Made %DATE%";
    f.in.col = 2;
    f.in.target = "_blank";
    Lines page = f.build();
    const Lines expected = {
        "",
        "<html><head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
        "<style>",
        "<!--",
        "td.news {color:red}",
        "h2.newsh2 {font-size:small}",
        "-->",
        "</style>",
        "</head>",
        "<body class=\"body\">",
        "<h1 class=\"h1\">My links</h1>",
        "<table class=\"table\">",
        "<tr>",
        ("<td class=\"news\"><h2 class=\"newsh2\">News</h2><a target=_blank href=a.htm "
         "title=\"First site\">Alpha</a><br><a target=_blank href=b.htm>b.htm</a><br></td>"),
        "<td class=\"td\"><h2 class=\"h2\">Misc</h2><a target=_blank href=c.htm>Gamma</a><br></td>",
        "</tr><tr>",
        "<td class=\"td\"><h2 class=\"h2\">Empty</h2><a target=_blank href=></a><br></td>",
        "<td><h2>&nbsp;</h2>&nbsp;</td>",
        "</tr></table>",
        "FOOTER",
        "</table></body></html>"};
    ASSERT_EQ(page.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == "FOOTER") {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(page[i], m, std::regex("<p class=\"foot\">Made (.*)</p>")))
                << page[i];
            EXPECT_EQ(m[1].str(), today("%x"));
        } else {
            EXPECT_EQ(page[i], expected[i]) << "line " << i + 1;
        }
    }

    std::string bytes;
    buildPageBytes(f.in, bytes);
    EXPECT_EQ(bytes.substr(0, 2), "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 24), "</table></body></html>\r\n");
}

TEST(Page, TheSearchFieldComesRightAfterTheBodyAndChangesNothingElse) {
    PageFixture f({{"News", {"a.htm|Alpha"}}, {"Misc", {}}});
    f.in.title = "Links";
    const Lines plain = f.build();
    f.in.search = true;
    Lines searched = f.build();
    const auto body = std::find(searched.begin(), searched.end(), "<body class=\"body\">");
    ASSERT_NE(body, searched.end());
    const Lines& field = pageSearchLines();
    ASSERT_GT(static_cast<std::size_t>(searched.end() - body), field.size());
    EXPECT_TRUE(std::equal(field.begin(), field.end(), body + 1));
    searched.erase(body + 1, body + 1 + static_cast<std::ptrdiff_t>(field.size()));
    EXPECT_EQ(searched, plain);
}

TEST(Page, GetResTag) {
    EXPECT_EQ(GetResTag("td", "news", "x", true), "<td class=\"news\">x</td>");
    EXPECT_EQ(GetResTag("table", "table", "", false), "<table class=\"table\">");
    EXPECT_EQ(GetResTag("p", "", "t", true), "<p>t</p>");
}

TEST(Page, ExpandDateTimeInAnyCaseEveryOccurrence) {
    EXPECT_EQ(ExpandDateTime("a %date% b %DaTe%"), "a " + today("%x") + " b " + today("%x"));
    std::string t = ExpandDateTime("%time%");
    EXPECT_TRUE(std::regex_match(t, std::regex("[0-9:APM .]+"))) << t;
    EXPECT_EQ(ExpandDateTime("%DATE"), "%DATE");
}

// Lines after "<tr>" up to the first line that is not a cell, filler or row break.
Lines tableBody(const Lines& page) {
    Lines out;
    bool in = false;
    for (const auto& l : page) {
        if (l == "<tr>") {
            in = true;
            continue;
        }
        if (in) {
            out.push_back(l);
            if (l == "</tr></table>") break;
        }
    }
    return out;
}

TEST(Page, RowLayout) {
    const std::string filler = "<td><h2>&nbsp;</h2>&nbsp;</td>";
    struct Case {
        int sections, col;
        Lines shape;  // C = cell, F = filler, R = row break, E = end
    };
    const Case cases[] = {
        {5, 2, {"C", "C", "R", "C", "C", "R", "C", "F", "E"}},
        {4, 2, {"C", "C", "R", "C", "C", "R", "E"}},
        {2, 1, {"C", "R", "C", "R", "E"}},
        {3, 5, {"C", "C", "C", "F", "F", "E"}},
        {0, 2, {"E"}},
        {1, 0, {"C", "R", "E"}},  // clamped to 1
        {2, 99, {"C", "C"}},      // clamped to 20: 18 fillers follow
    };
    for (const auto& c : cases) {
        std::vector<Section> secs;
        for (int i = 0; i < c.sections; ++i) secs.push_back({"S" + std::to_string(i), {"a"}});
        PageFixture f(secs);
        f.in.col = c.col;
        Lines body = tableBody(f.build());
        Lines shape;
        for (const auto& l : body)
            shape.push_back(l == filler            ? "F"
                            : l == "</tr><tr>"     ? "R"
                            : l == "</tr></table>" ? "E"
                                                   : "C");
        if (c.col == 99) {
            ASSERT_EQ(shape.size(), 21u);
            EXPECT_EQ(std::count(shape.begin(), shape.end(), "F"), 18);
        } else {
            EXPECT_EQ(shape, c.shape) << c.sections << " sections, col " << c.col;
        }
    }
}

TEST(Page, CellsAndAnchors) {
    struct Case {
        const char* what;
        Section section;
        std::string target;
        std::string cell;
    };
    const Case cases[] = {
        {"target with a leading space",
         {"S", {"a|t"}},
         " _top",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a target= _top href=a>t</a><br></td>"},
        {"target of spaces only",
         {"S", {"a|t"}},
         "   ",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=a>t</a><br></td>"},
        {"description of tabs gives no title, title of spaces shows the address",
         {"S", {"a|   |\t\t"}},
         "",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=a>a</a><br></td>"},
        {"markup, ampersands and quotes go in unchanged, but a quote never ends the title",
         {"S", {"x.htm?a=1&b=2|<b>\"T\"</b>|d \"q\" &amp;"}},
         "",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=x.htm?a=1&b=2 "
         "title=\"d &quot;q&quot; &amp;\"><b>\"T\"</b></a><br></td>"},
        {"a description cannot add an attribute",
         {"S", {"a|t|Nice page\" onmouseover=\"alert(5)"}},
         "",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=a "
         "title=\"Nice page&quot; onmouseover=&quot;alert(5)\">t</a><br></td>"},
        {"nor can a style name",
         {"S|x\" onclick=\"alert(1)", {"a|t"}},
         "",
         "<td class=\"x&quot; onclick=&quot;alert(1)\"><h2 class=\"x&quot; "
         "onclick=&quot;alert(1)h2\">S</h2><a  href=a>t</a><br></td>"},
        {"address with a space stays unquoted, the space sent as a browser sends it",
         {"S", {"a b.htm|t"}},
         "",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=a%20b.htm>t</a><br></td>"},
        {"style name with spaces",
         {"News| news ", {"a|t"}},
         "",
         "<td class=\"news\"><h2 class=\"newsh2\">News</h2><a  href=a>t</a><br></td>"},
        {"blank and lone-bar lines",
         {"S", {" | ", "  "}},
         "_blank",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a target=_blank href=></a><br>"
         "<a target=_blank href=></a><br></td>"},
        {"empty field closes up",
         {"S", {"a||c"}},
         "",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=a>c</a><br></td>"},
        {"fields after the third are ignored, spaces trimmed",
         {"S", {" a | t |d|e"}},
         "",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=a title=\"d\">t</a><br></td>"},
        {"quotes side by side and at the ends of a long description",
         {"S", {"||a||||t||\"xxxxxxxxxxxxxx\"\"xxxxxxxxxxxxxx\"|e"}},
         "",
         "<td class=\"td\"><h2 class=\"h2\">S</h2><a  href=a title=\"&quot;xxxxxxxxxxxxxx"
         "&quot;&quot;xxxxxxxxxxxxxx&quot;\">t</a><br></td>"},
    };
    for (const auto& c : cases) {
        PageFixture f(std::vector<Section>{c.section});
        f.in.target = c.target;
        EXPECT_EQ(tableBody(f.build()).at(0), c.cell) << c.what;
    }
}

TEST(Page, TitleAndFooterLinesOnlyWhenNotBlank) {
    PageFixture f(std::vector<Section>{});
    f.in.title = "   ";
    f.in.foot = "  ";
    Lines page = f.build();
    EXPECT_EQ(std::count_if(page.begin(), page.end(),
                            [](const std::string& l) { return l.find("<h1") == 0; }),
              0);
    EXPECT_EQ(page.end()[-2], "</tr></table>");
    EXPECT_EQ(page.back(), "</table></body></html>");

    f.in.title = "  Hi  ";
    f.in.foot = " bye ";
    page = f.build();
    EXPECT_NE(std::find(page.begin(), page.end(), "<h1 class=\"h1\">Hi</h1>"), page.end());
    EXPECT_EQ(page.end()[-2], "<p class=\"foot\">bye</p>");
}

TEST(Page, SectionNamesComeFromTheSectionList) {
    PageFixture f(std::vector<Section>{{"Old|blue", {"a"}}});
    f.names = Lines{"Renamed"};
    EXPECT_EQ(tableBody(f.build()).at(0),
              "<td class=\"blue\"><h2 class=\"blueh2\">Renamed</h2><a  href=a>a</a><br></td>");
}

TEST(Page, FailedWriteReportsThePathAndKeepsTheOldPage) {
    test::TempDir dir;
    PageFixture f(std::vector<Section>{{"S", {"a"}}});
    EXPECT_THROW(
        {
            try {
                writePage(f.in, dir / "missing/links.htm");
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), ("Cannot create file " + (dir / "missing/links.htm") +
                                        ": No such file or directory")
                                           .c_str());
                throw;
            }
        },
        Error);

    const std::string page = dir / "links.htm";
    test::writeBytes(page, "old page");
    ::chmod(page.c_str(), 0444);
    EXPECT_THROW(writePage(f.in, page), Error);
    EXPECT_EQ(test::readBytes(page), "old page");
    ::chmod(page.c_str(), 0644);
    writePage(f.in, page);
    EXPECT_EQ(test::readBytes(page).substr(0, 14), "\r\n<html><head>");
}

// A cell far larger than the writer's chunk goes out in pieces; the bytes are those
// of the page built whole, and the buffer handed to the file stays near a chunk.
TEST(Page, ALargeCellIsWrittenInPiecesByteForByte) {
    test::TempDir dir;
    Section big{"Big|news", {}};
    for (int i = 0; i < 20000; ++i)
        big.links.push_back("https://example.org/" + std::to_string(i) + "|Title " +
                            std::to_string(i) + (i % 2 ? "|Description" : ""));
    PageFixture f(std::vector<Section>{{"Before", {"a"}}, big, {"After", {}}});
    std::string whole;
    buildPageBytes(f.in, whole);
    ASSERT_GT(whole.size(), 1000000u);

    std::size_t largest = 0;
    std::string pieces;
    buildPageBytes(f.in, pieces, [&] {
        largest = std::max(largest, pieces.size());
        if (pieces.size() >= 65536) pieces.clear();
    });
    EXPECT_LT(largest, 65536u + 256 * 200);

    writePage(f.in, dir / "links.htm");
    EXPECT_EQ(test::readBytes(dir / "links.htm"), whole);
}

}  // namespace
}  // namespace mirel

namespace mirel {
namespace {

// -start writes the page in one pass over the catalogue file's bytes; it must be the
// page the window writes from the same file read into sections.
Lines manyLines(Lines head, int n) {
    for (int i = 0; i < n; ++i)
        head.push_back("https://example.org/" + std::to_string(i) + "|held line " +
                       std::string(80, 'x'));
    return head;
}

struct FileCase {
    const char* what;
    Lines file;
    int col;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.what; }

class PageOfFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(PageOfFile, IsThePageOfTheSectionsRead) {
    const FileCase& c = GetParam();
    test::TempDir dir;
    const std::string catalogue = dir / "main.tex";
    test::writeBytes(catalogue, test::crlf(c.file));
    Catalogue cat;
    bool cut = false;
    readCatalogue(catalogue, cat, cut);
    PageFixture f(cat.sections());
    f.in.col = c.col;
    f.in.target = "_top";
    f.in.title = "Links";
    f.in.foot = "end";
    writePage(f.in, dir / "sections.htm");
    writePageOfFile(f.in, catalogue, dir / "file.htm");
    EXPECT_EQ(test::readBytes(dir / "file.htm"), test::readBytes(dir / "sections.htm"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageOfFile,
    ::testing::Values(
        FileCase{"no sections", {}, 2},
        FileCase{"loose lines before the first header", {"loose|x", "[A]", "a|1"}, 2},
        FileCase{"a section without links, then one with", {"[A]", "[B]", "x", "[C]"}, 1},
        FileCase{"an empty entry text dropped unless last",
                 {"[]", "lost|1", "[B|blue]", "b|2", "[]", "kept|3", "kept|4"},
                 3},
        FileCase{"an empty entry text that ends the file without links", {"[A]", "a", "[]"}, 2},
        FileCase{"blank lines and spaces", {"[S]", " a | t ", " \t ", "", "b||d"}, 5},
        FileCase{"a NUL byte ends the text", {"[A]", "a|1", std::string("b|2\0c|3", 7), "d|4"}, 2},
        FileCase{"a NUL byte right after a line end", {"[A]", "a|1\r", std::string("\0b", 2)}, 2},
        FileCase{"a last empty entry text whose lines span the pieces read",
                 manyLines({"[A]", "a|1", "[]"}, 4000), 2},
        FileCase{"lines longer than the writer's chunk",
                 {"[L]", std::string(300000, 'a') + "|t", "b|" + std::string(600000, 't'),
                  "c|t|" + std::string(299999, 'd') + "\"" + std::string(5, 'd'), "e|t|\""},
                 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PageOfFile, AMissingCatalogueWritesNothing) {
    test::TempDir dir;
    PageInput in;
    EXPECT_THROW(writePageOfFile(in, dir / "missing.tex", dir / "links.htm"), Error);
    EXPECT_FALSE(test::exists(dir / "links.htm"));
}

// A catalogue that opens but fails to read (here a file whose first read is an I/O
// error) is said by name, and the page written before stays as it was.
TEST(PageOfFile, ACatalogueThatCannotBeReadKeepsTheOldPage) {
    test::TempDir dir;
    test::writeBytes(dir / "links.htm", "the old page");
    auto names = [&dir] {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            out.insert(e.path().filename().string());
        return out;
    };
    const std::set<std::string> before = names();
    PageInput in;
    try {
        writePageOfFile(in, "/proc/self/mem", dir / "links.htm");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file /proc/self/mem");
    }
    EXPECT_EQ(test::readBytes(dir / "links.htm"), "the old page");
    EXPECT_EQ(names(), before);  // no temporary left beside it
}

}  // namespace
}  // namespace mirel
