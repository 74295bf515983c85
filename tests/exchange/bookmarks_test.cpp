#include "exchange/bookmarks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "exchange/htmltext.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "support/catalogueflat.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;
using test::crlf;
using test::TempDir;

const std::string kData = std::string(MIREL_TEST_DATA) + "/bookmarks/";

// UTF-8 text of a test as code-page bytes (the active code page holds it).
std::string cp(std::string_view utf8) { return CodePage::active().fromFileName(utf8); }

using test::flat;

class Bookmarks : public ::testing::Test {
protected:
    void load(const Lines& lines) {
        test::writeBytes(dir / "main.tex", crlf(lines));
        doc.LoadRazdels();
    }
    TempDir dir;
    CatalogueDocument doc{dir.path()};
};

TEST_F(Bookmarks, BrowserFilesImportFolderByFolder) {
    struct Case {
        const char* file;
        Lines expected;
    };
    const Case cases[] = {
        {"firefox.html",
         {"[Bookmarks]", "https://www.example.org/start|Start &amp; go|Where the day begins",
          "https://www.example.org/later|Later &#128512;", "[Reading]",
          "https://news.example.com/?a=1&b=2|Caf&#233; &lt;news&gt;",
          "https://news.example.com/weather|Weather &#124; today", "[Reading / Novels]",
          cp("https://books.example.net/tolstoy|Война и мир|Four volumes, &quot;epilogue&quot; "
             "included"),
          "[Bookmarks Toolbar]", "place:sort=8&maxResults=10|Most Visited",
          "https://www.example.org/start|Start &amp; go", "[Empty]"}},
        // A link a folder holds twice (without regard to case) is added once.
        {"chromium.html",
         {"[Bookmarks bar]", "https://www.example.org/|Example", "[Bookmarks bar / Work]",
          "https://docs.example.net/|Docs 'n' notes", "[Other bookmarks]",
          cp("https://shop.example.ru/|Магазин")}},
        // Lower-case tags, unquoted and single-quoted values, a missing </a>, a link
        // without an address, an empty description, a folder without a name.
        {"lowercase.html",
         {"[Tools]", "https://tools.example.org/a|Unquoted",
          "https://tools.example.org/b|Single quoted", "https://tools.example.org/c|",
          "[Bookmarks]", "https://top.example.org/|Nameless folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CatalogueDocument fresh(dir.path());
        importBookmarks(kData + c.file, fresh);
        EXPECT_EQ(flat(fresh), c.expected);
        EXPECT_EQ(fresh.sectionNames().size(), fresh.sections().size());
        // The second import adds nothing.
        importBookmarks(kData + c.file, fresh);
        EXPECT_EQ(flat(fresh), c.expected);
    }
}

TEST_F(Bookmarks, MergesIntoExistingSectionsWithoutRegardToCase) {
    load({"[Other Bookmarks]", cp("HTTPS://SHOP.EXAMPLE.RU/|МАГАЗИН"), "[Mine]", "x|X"});
    importBookmarks(kData + "chromium.html", doc);
    EXPECT_EQ(flat(doc),
              (Lines{"[Other Bookmarks]", cp("HTTPS://SHOP.EXAMPLE.RU/|МАГАЗИН"), "[Mine]", "x|X",
                     "[Bookmarks bar]", "https://www.example.org/|Example",
                     "[Bookmarks bar / Work]", "https://docs.example.net/|Docs 'n' notes"}));
    EXPECT_EQ(doc.sectionNames().back(), "Bookmarks bar / Work");
}

TEST_F(Bookmarks, HugeIconsSeparatorsAndStrayMarkupAreSkipped) {
    const std::string icon = "data:image/png;base64," + std::string(400 * 1024, 'A');
    const std::string file = dir / "big.html";
    test::writeBytes(
        file,
        "\xEF\xBB\xBF\n<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
        "<DT><H3 FOLDED>Icons</H3>\n<DL><p>\n"
        "<DT><A ICON=\"" +
            icon +
            "\" HREF=\"https://a.example/\">A</A>\n"
            "<HR><!-- a <DT><A HREF=\"https://hidden.example/\">comment</A> -->\n"
            "<DT><A HREF=\"https://b.example/\" ICON='" +
            icon +
            "'>1 < 2</A>\n"
            "<DT><A HREF=\"https://c.example/\">C</A></DT>\n"
            "</DL><p>\n</DL></DL></DL>\n<DT><A HREF=\"https://d.example/\">after the end</A>");
    importBookmarks(file, doc);
    EXPECT_EQ(flat(doc),
              (Lines{"[Icons]", "https://a.example/|A", "https://b.example/|1 &lt; 2",
                     "https://c.example/|C", "[Bookmarks]", "https://d.example/|after the end"}));
}

TEST_F(Bookmarks, DeepNestingStopsGrowingPaths) {
    std::string bytes = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < 100000; ++i)
        bytes += "<DT><H3>x</H3><DL><p><DL>";  // a list without a heading too
    bytes += "<DT><A HREF=\"https://deep.example/\">Deep</A>";
    const std::string file = dir / "deep.html";
    test::writeBytes(file, bytes);
    importBookmarks(file, doc);
    ASSERT_EQ(doc.sections().size(), 64u);
    std::string path = "x";
    for (int i = 1; i < 64; ++i) path += " / x";
    EXPECT_EQ(doc.sections().at(63).entry, path);
    EXPECT_EQ(doc.sections().at(63).links, Lines{"https://deep.example/|Deep"});
}

TEST_F(Bookmarks, WhatIsNotABookmarkFileIsRefusedAndChangesNothing) {
    load({"[Main]", "a|A"});
    const Lines before = flat(doc);
    const std::string empty = dir / "empty.html";
    const std::string binary = dir / "binary.bin";
    test::writeBytes(empty, "");
    test::writeBytes(binary, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {kData + "notes.txt", kData + "notes.txt is not a browser bookmark file"},
        {kData + "page.html", kData + "page.html is not a browser bookmark file"},
        {empty, empty + " is not a browser bookmark file"},
        {binary, binary + " is not a browser bookmark file"},
        {dir / "missing.html", "Cannot open file " + dir / "missing.html"},
    };
    for (const Case& c : cases) {
        try {
            importBookmarks(c.path, doc);
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(flat(doc), before);
    }
}

// A small file can name a huge catalogue: every folder's section carries the whole
// path above it. What one import may make is bounded, and a file beyond it is refused
// whole, even when folders before the point of refusal were merged already.
TEST_F(Bookmarks, AFileThatWouldMakeTooMuchIsRefusedAndNothingIsMerged) {
    const std::string head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    // A folder already merged when the refusal comes.
    const std::string early =
        "<DT><H3>Mine</H3>\n<DL><p>\n<DT><A HREF=\"https://early.example/\">E</A>\n</DL><p>\n";
    std::string amplifier = head + early + "<DT><H3>" + std::string(5000, 'n') + "</H3>\n<DL><p>\n";
    for (int i = 0; i < 2000; ++i) amplifier += "<DT><H3>" + std::to_string(i) + "</H3><DL></DL>\n";
    std::string many = head + early + "<DT><H3>Many</H3>\n<DL><p>\n";
    for (int i = 0; i < 200; ++i)
        many += "<DT><A HREF=\"https://m.example/" + std::to_string(i) + "\">Link</A>\n";
    struct Case {
        const char* what;
        std::string bytes;
        BookmarkLimits limits;
        std::string message;  // after "Cannot import <file>: "
    };
    const Case cases[] = {
        {"a section name too long",
         amplifier,
         {},
         "a folder there makes a section name of 5000 bytes, more than the 4096 one import may "
         "make. Nothing was imported."},
        {"too much in all",
         many,
         {4096, 2000},
         "it makes more than 2000 bytes of sections and links, more than one import may add. "
         "Nothing "
         "was imported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load({"[Mine]", "https://a.example/|A"});
        const std::string file = dir / "big.html";
        test::writeBytes(file, c.bytes);
        try {
            importBookmarks(file, doc, c.limits);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot import " + file + ": " + c.message);
        }
        EXPECT_EQ(flat(doc), (Lines{"[Mine]", "https://a.example/|A"}));
        EXPECT_EQ(doc.sectionNames(), Lines{"Mine"});
        // Within the limits the same file imports.
        importBookmarks(file, doc, {6000, std::size_t{64} << 20});
        EXPECT_EQ(doc.sections().at(0).links.size(), 2u);
    }
}

// A pipe without a writer would block the read for good and a device may never end:
// only a regular file is read, and anything else is refused before a byte is read.
TEST_F(Bookmarks, OnlyARegularFileIsRead) {
    load({"[Main]", "a|A"});
    const std::string fifo = dir / "pipe.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo, dir.path()}) {
        try {
            importBookmarks(path, doc);
            ADD_FAILURE() << path << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot import " + path +
                          ": it is not a regular file (a folder, a device or a pipe), so it is "
                          "not read");
        }
    }
    EXPECT_EQ(flat(doc), (Lines{"[Main]", "a|A"}));
}

TEST(BookmarkText, FieldsAreDecodedAndKeptWithinTheCodePage) {
    const BookmarkText text(CodePage::active());
    struct Case {
        std::string html, stored;
    };
    // The file's text is a web page's: it is stored so that the page shows it as text.
    const Case cases[] = {
        {"Tom &amp; Jerry &lt;3&gt; &quot;x&quot; &#39;y&apos;",
         "Tom &amp; Jerry &lt;3&gt; &quot;x&quot; 'y'"},
        {"&lt;img src=x onerror=alert(1)&gt;", "&lt;img src=x onerror=alert(1)&gt;"},
        {"a <b> \"c\"", "a &lt;b&gt; &quot;c&quot;"},
        {"caf&eacute; &copy; &#xE9;&#233", "caf&#233; \xA9 &#233;&#233;"},
        {"&#x44F;&#1103; \xD1\x8F", "\xFF\xFF \xFF"},  // я, three ways
        {"a|b", "a&#124;b"},
        {"two\r\nlines\tand a tab", "two  lines and a tab"},
        {"&bogus; &amp &#; & alone", "&amp;bogus; &amp;amp &amp;#; &amp; alone"},
        {"&amp;nbsp; &amp;#233;", "&amp;nbsp; &amp;#233;"},  // text that reads like references
        {"&#0;&#xD800;&#99999999;", "&#65533;&#65533;&#65533;"},
        {"\xF0\x9F\x98\x80 \xFF", "&#128512; &#65533;"},  // emoji; a byte that is no UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.toStored(c.html), c.stored) << c.html;
        // Going out, the references become characters again and come back the same.
        EXPECT_EQ(text.toStored(text.toHtml(c.stored)), c.stored) << c.html;
    }

    const Case out[] = {
        {"Caf&#233; &#128512; &#124; \xFF", "Caf\xC3\xA9 \xF0\x9F\x98\x80 | \xD1\x8F"},
        {"Tom &amp; Jerry &lt;3&gt; &quot;x&quot;", "Tom &amp; Jerry &lt;3&gt; &quot;x&quot;"},
        // Typed in the window: its markup goes out as text, and comes back as such.
        {"Tom & Jerry <3> \"x\"", "Tom &amp; Jerry &lt;3&gt; &quot;x&quot;"},
        {"&#1103; &#0233; &#xE9; &#233 &amp;amp;",
         "&amp;#1103; &amp;#0233; &amp;#xE9; &amp;#233 &amp;amp;"},
    };
    for (const Case& c : out) EXPECT_EQ(text.toHtml(c.html), c.stored) << c.html;

    // Addresses are made fit for the page, not escaped: a query keeps its "&".
    const Case addresses[] = {
        {"https://a.example/?x=1&amp;y=2", "https://a.example/?x=1&y=2"},
        {"http://x/&quot; onmouseover=&quot;alert(1)", "http://x/%22%20onmouseover=%22alert(1)"},
        {"http://x/&gt;&lt;img src=x&gt;", "http://x/%3E%3Cimg%20src=x%3E"},
        {" http://x/a&#10;b ", "http://x/ab"},
        {"&amp;#106;avascript:alert(1)", "&amp;#106;avascript:alert(1)"},
        {"http://x/a|b", "http://x/a&#124;b"},
    };
    for (const Case& c : addresses) {
        EXPECT_EQ(text.addressToStored(c.html), c.stored) << c.html;
        EXPECT_EQ(text.addressToStored(text.addressToHtml(c.stored)), c.stored) << c.html;
    }
}

TEST_F(Bookmarks, ExportThenImportChangesNothing) {
    // As an import stores a browser's text: markup characters as references.
    const Lines catalogue = {
        "[News|news]",
        ("https://news.example.com/?a=1&b=2|Caf&#233; &#128512; &#124; &amp; more|The "
         "&quot;daily&quot; &lt;b&gt;"),
        cp("https://ru.example.org/|Новости|Свежие"),
        "[Main]",
        "https://mirel.example.org/|Home",
        "[Empty|e]",
        "[Work / Projects &lt;2&gt;]",
        "https://w.example/|W|d",
        "[Bookmarks]",
        ("http://x/%22%20onmouseover=%22alert(1)|&lt;img src=x onerror=alert(1)&gt;|Nice "
         "page&quot; onmouseover=&quot;alert(5)"),
        "https://r.example/|Review History &lt;beta&gt;|&amp;nbsp; &amp;amp;",
    };
    Lines lines = catalogue;
    lines.insert(lines.begin() + 6, "");  // the line after a header is never a header
    load(lines);
    const std::string file = dir / "out.html";
    exportBookmarks(file, doc);
    const std::string html = test::readBytes(file);
    EXPECT_NE(html.find("<DT><H3 MIREL_STYLE=\"news\">News</H3>"), std::string::npos);
    // A browser shows the text the page showed.
    EXPECT_NE(
        html.find(
            "<DT><A HREF=\"https://news.example.com/?a=1&amp;b=2\">Caf\xC3\xA9 \xF0\x9F\x98\x80 | "
            "&amp; more</A>\r\n        <DD>The &quot;daily&quot; &lt;b&gt;\r\n"),
        std::string::npos)
        << html;
    EXPECT_NE(html.find("<DT><H3>Work / Projects &lt;2&gt;</H3>"), std::string::npos) << html;
    EXPECT_NE(html.find(">Review History &lt;beta&gt;</A>\r\n        <DD>&amp;nbsp; &amp;amp;"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8"),
              std::string::npos);  // Новости

    importBookmarks(file, doc);
    EXPECT_EQ(flat(doc), catalogue);

    CatalogueDocument fresh(dir.path());
    importBookmarks(file, fresh);
    EXPECT_EQ(flat(fresh), catalogue);
}

// Markup typed in the window goes out as the text it showed as, and comes back as
// text: an import cannot tell it from a web page's.
TEST_F(Bookmarks, MarkupTypedInTheWindowComesBackAsText) {
    load({"[Mine]", "https://m.example/|<b>Bold</b> & co"});
    const std::string file = dir / "out.html";
    exportBookmarks(file, doc);
    EXPECT_NE(test::readBytes(file).find(">&lt;b&gt;Bold&lt;/b&gt; &amp; co</A>"),
              std::string::npos);
    CatalogueDocument fresh(dir.path());
    importBookmarks(file, fresh);
    EXPECT_EQ(flat(fresh),
              (Lines{"[Mine]", "https://m.example/|&lt;b&gt;Bold&lt;/b&gt; &amp; co"}));
}

TEST_F(Bookmarks, ExportFollowsTheCatalogueOrderAndSkipsNonLinks) {
    load({"[B]", "|", "b|B", "[A]", "a"});
    EXPECT_EQ(
        formatBookmarks(doc.catalogue()).substr(formatBookmarks(doc.catalogue()).find("<DL>")),
        crlf({"<DL><p>", "    <DT><H3>B</H3>", "    <DL><p>", "        <DT><A HREF=\"b\">B</A>",
              "    </DL><p>", "    <DT><H3>A</H3>", "    <DL><p>", "        <DT><A HREF=\"a\"></A>",
              "    </DL><p>", "</DL><p>"}));
}

TEST_F(Bookmarks, AFailedExportKeepsTheOldFile) {
    load({"[Main]", "a|A"});
    const std::string missing = dir / "no/such/out.html";
    const std::string readOnly = dir / "old.html";
    test::writeBytes(readOnly, "old");
    ::chmod(readOnly.c_str(), 0444);
    const std::pair<std::string, std::string> cases[] = {{missing, "No such file or directory"},
                                                         {readOnly, "the file is read-only"}};
    for (const auto& [path, why] : cases) {
        try {
            exportBookmarks(path, doc);
            ADD_FAILURE() << path;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path + ": " + why);
        }
    }
    EXPECT_EQ(test::readBytes(readOnly), "old");
    EXPECT_EQ(test::listNames(dir.path()),
              (Lines{"main.tex", "old.html", "xdg-config", "xdg-data"}));
}

TEST_F(Bookmarks, AnotherCodePageStoresWhatItHolds) {
    CodePage::setActive("UTF-8");
    CatalogueDocument utf8(dir.path());
    importBookmarks(kData + "firefox.html", utf8);
    CodePage::setActive("windows-1251");
    ASSERT_GE(utf8.sections().size(), 2u);
    EXPECT_EQ(utf8.sections().at(0).links.at(1),
              "https://www.example.org/later|Later \xF0\x9F\x98\x80");
    EXPECT_EQ(utf8.sections().at(1).links.at(0),
              "https://news.example.com/?a=1&b=2|Caf\xC3\xA9 &lt;news&gt;");
}

TEST_F(Bookmarks, AMetaCharsetOtherThanUtf8IsRead) {
    const std::string file = dir / "latin1.html";
    test::writeBytes(
        file,
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\n"
        "<DL><p><DT><A HREF=\"https://x.example/\">Caf\xE9</A></DL>\n");
    importBookmarks(file, doc);
    EXPECT_EQ(flat(doc), (Lines{"[Bookmarks]", "https://x.example/|Caf&#233;"}));
}

}  // namespace
}  // namespace mirel
