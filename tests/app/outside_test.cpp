// Text from outside through the real program: a browser's bookmark file becomes a page
// that shows its text as text, also after an export and an import; and files that
// would block or exhaust the machine are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/outsidecases.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;
using test::ProgramCopy;

// Text as a browser writes it into its bookmark file.
std::string html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One folder per outside text, named by it and holding a link with it as title and
// description; then, at the top, one link without a title per outside address.
std::string hostileBookmarkFile() {
    const auto& texts = test::outsideTexts();
    const auto& addresses = test::outsideAddresses();
    std::string f =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<DL><p>\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string t = html(texts[i].text);
        f += "<DT><H3>" + t + "</H3>\n<DL><p>\n<DT><A HREF=\"" +
             html(addresses[i % addresses.size()].address) + "\">" + t + "</A>\n<DD>" + t +
             "\n</DL><p>\n";
    }
    for (const auto& a : addresses) f += "<DT><A HREF=\"" + html(a.address) + "\"></A>\n";
    return f + "</DL><p>\n";
}

TEST(OutsideText, ABookmarkFileShowsAsTextOnThePageAlsoAfterExportAndImport) {
    const auto& texts = test::outsideTexts();
    const auto& addresses = test::outsideAddresses();
    ProgramCopy p;
    p.setCatalogue({});
    test::writeBytes(p.dir / "bookmarks.html", hostileBookmarkFile());
    std::string out;
    ASSERT_EQ(p.run("-import-bookmarks '" + p.dir / "bookmarks.html" + "'", &out), 0) << out;
    const Lines markup = p.startAndRead();
    test::expectOnlyWriterMarkup(markup);

    Lines names, titles, descriptions, hrefs;
    for (const auto& t : texts) {
        names.push_back(t.text);
        titles.push_back(t.text);
        descriptions.push_back(t.text);
    }
    names.push_back("Bookmarks");
    for (std::size_t i = 0; i < texts.size(); ++i)
        hrefs.push_back(addresses[i % addresses.size()].href);
    for (const auto& a : addresses) {
        titles.push_back(a.href);  // a link without a title shows its address
        hrefs.push_back(a.href);
    }
    EXPECT_EQ(test::markupValues(markup, "text h2 "), names);
    EXPECT_EQ(test::markupValues(markup, "text a "), titles);
    EXPECT_EQ(test::markupValues(markup, "attr a title "), descriptions);
    EXPECT_EQ(test::markupValues(markup, "attr a href "), hrefs);

    // Exported and imported again: the same catalogue, the same page.
    ASSERT_EQ(p.run("-export-bookmarks '" + p.dir / "out.html" + "'", &out), 0) << out;
    ProgramCopy q;
    q.setCatalogue({});
    ASSERT_EQ(q.run("-import-bookmarks '" + p.dir / "out.html" + "'", &out), 0) << out;
    EXPECT_EQ(test::readBytes(q.dir / "main.tex"), test::readBytes(p.dir / "main.tex"));
    q.startAndRead();
    EXPECT_EQ(test::readBytes(q.page), test::readBytes(p.page));
}

// One folder with a long name and many folders inside it: every one of them would
// carry the whole name in its section. Refused at once, within a memory limit far
// below what building it would take, and nothing is written.
TEST(OutsideText, AnAmplifyingBookmarkFileIsRefusedWithinAMemoryLimit) {
    ProgramCopy p;
    const Lines catalogue = {"[Main]", "https://a.example/|A", ""};
    p.setCatalogue(catalogue);
    std::string f = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>" +
                    std::string(1 << 20, 'n') + "</H3>\n<DL><p>\n";
    for (int i = 0; i < 2000; ++i) f += "<DT><H3>" + std::to_string(i) + "</H3>\n<DL><p></DL><p>\n";
    f += "</DL><p>\n</DL><p>\n";
    const std::string file = p.dir / "amplify.html";
    test::writeBytes(file, f);
    // A sanitizer reserves far more address space than any limit would allow.
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#else
    const std::string limit = "prlimit --as=" + std::to_string(std::size_t{1} << 30) + " -- ";
#endif
    std::string out;
    EXPECT_EQ(
        test::run("cd / && " + limit + "'" + p.exe + "' -import-bookmarks '" + file + "' 2>&1",
                  &out),
        1);
    EXPECT_EQ(out, "Cannot import " + file + ": a folder there makes a section name of " +
                       std::to_string(1 << 20) +
                       " bytes, more than the 4096 one import may make. Nothing was imported.\n");
    EXPECT_EQ(test::readBytes(p.dir / "main.tex"), test::crlf(catalogue));
}

// What the catalogue holds, whoever put it there (an old catalogue, a synced copy, a
// hand edit), cannot end the address's attribute on the page: the page is still only
// the writer's markup, and an ordinary address is written as it stands.
TEST(OutsideText, AnAddressInTheCatalogueNeverEndsItsAttribute) {
    ProgramCopy p;
    p.setCatalogue({"[Raw]", "http://a/ autofocus onfocus=alert(1)|t",
                    "http://b/><script>alert(2)</script>|t", "\"x\"/onclick=alert(3)|t",
                    "'y'/onclick=alert(4)|t", "http://c/\tx\x0c onfocus=alert(5) autofocus|t",
                    "https://d.example/p?a=1&b=2#top|t"});
    const Lines markup = p.startAndRead();
    test::expectOnlyWriterMarkup(markup);
    EXPECT_EQ(test::markupValues(markup, "attr a href "),
              (Lines{"http://a/%20autofocus%20onfocus=alert(1)",
                     "http://b/%3E<script%3Ealert(2)</script%3E", "%22x\"/onclick=alert(3)",
                     "%27y'/onclick=alert(4)", "http://c/%09x%0C%20onfocus=alert(5)%20autofocus",
                     "https://d.example/p?a=1&b=2#top"}));
}

// The reproduction of a shortcut and a profile whose addresses once became script on
// the page: each address comes in as an address, and the page shows only links.
TEST(OutsideText, FavoritesAndAProfileBringAddressesNotScript) {
    ProgramCopy p;
    p.setCatalogue({});
    const std::string fav = p.dir / "fav", prof = p.dir / "prof";
    std::filesystem::create_directories(fav + "/F");
    std::filesystem::create_directories(prof);
    test::writeBytes(fav + "/F/x.url",
                     "[InternetShortcut]\r\nURL=http://a/ autofocus onfocus=alert(1)\r\n");
    test::writeBytes(
        prof + "/Bookmarks",
        R"({"roots":{"bookmark_bar":{"type":"folder","name":"Bar","children":[)"
        R"({"type":"url","name":"t","url":"http://b/><script>alert(2)</script>"}]}}})");
    std::string out;
    ASSERT_EQ(p.run("-import-favorites '" + fav + "'", &out), 0) << out;
    ASSERT_EQ(p.run("-import-browser '" + prof + "'", &out), 0) << out;
    const Lines markup = p.startAndRead();
    test::expectOnlyWriterMarkup(markup);
    EXPECT_EQ(test::markupValues(markup, "attr a href "),
              (Lines{"http://a/%20autofocus%20onfocus=alert(1)",
                     "http://b/%3E%3Cscript%3Ealert(2)%3C/script%3E"}));
}

// Links that would run code are not imported from a file: the command imports the
// rest, names them, and exits 1; with -keep-scripts they come in too (a user's own
// bookmarklets), made fit for the page.
TEST(OutsideText, ScriptLinksOfAFileAreNamedAndKeptOnlyWhenAskedFor) {
    const std::string file =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
        "<DT><A HREF=\"https://ok.example/\">ok</A>\n"
        "<DT><A HREF=\"&#106;avascript:alert(1)\">one</A>\n"
        "<DT><A HREF=\"jav&#97;script:alert(2)\">two</A>\n"
        "<DT><A HREF=\"java&#x09;script:void(document.title='x y')\">bookmarklet</A>\n"
        "<DD>my own\n</DL><p>\n";
    ProgramCopy p;
    p.setCatalogue({});
    test::writeBytes(p.dir / "b.html", file);
    std::string out;
    EXPECT_EQ(p.run("-import-bookmarks '" + p.dir / "b.html" + "'", &out), 1);
    EXPECT_EQ(out, "3 links of " + p.dir / "b.html" +
                       " were not imported: the address would run code in the start page "
                       "(javascript:, vbscript: or data:).\n"
                       "Section \"Bookmarks\", \"one\" (javascript:alert(1))\n"
                       "Section \"Bookmarks\", \"two\" (javascript:alert(2))\n"
                       "Section \"Bookmarks\", \"bookmarklet\" "
                       "(javascript:void(document.title='x%20y'))\n"
                       "To import them as well, run mirel -import-bookmarks again with "
                       "-keep-scripts.\n");
    EXPECT_EQ(test::readBytes(p.dir / "main.tex"),
              test::crlf({"[Bookmarks]", "https://ok.example/|ok", ""}));
    EXPECT_EQ(p.run("-import-bookmarks '" + p.dir / "b.html" + "' -keep-scripts", &out), 0) << out;
    EXPECT_EQ(test::readBytes(p.dir / "main.tex"),
              test::crlf({"[Bookmarks]", "https://ok.example/|ok", "javascript:alert(1)|one",
                          "javascript:alert(2)|two",
                          "javascript:void(document.title='x%20y')|bookmarklet|my own", ""}));
    EXPECT_EQ(p.run("-export-text '" + p.dir / "x.tex" + "' -keep-scripts", &out), 1);
    EXPECT_EQ(out,
              "-keep-scripts goes with -import-bookmarks, -import-browser or "
              "-import-favorites (see mirel -help)\n");
}

// A pipe with no writer would block the import for good, a device would never end:
// every import reads a regular file only and refuses anything else at once.
TEST(OutsideText, ImportsReadOnlyRegularFiles) {
    ProgramCopy p;
    const Lines catalogue = {"[Main]", "https://a.example/|A", ""};
    p.setCatalogue(catalogue);
    const std::string fifo = p.dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* command;
        std::string file;
    } cases[] = {
        {"-import-bookmarks", "/dev/zero"},
        {"-import-bookmarks", fifo},
        {"-import-text", fifo},
        {"-import-text", "/dev/zero"},
        {"-import-page", fifo},
        {"-import-bookmarks", p.dir.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.file);
        std::string out;
        // The limit only keeps a failing run from hanging the suite.
        EXPECT_EQ(
            test::run("cd / && timeout 120 '" + p.exe + "' " + c.command + " '" + c.file + "' 2>&1",
                      &out),
            1);
        EXPECT_EQ(out, "Cannot import " + c.file +
                           ": it is not a regular file (a folder, a device or a pipe), so it is "
                           "not read\n");
    }
    EXPECT_EQ(test::readBytes(p.dir / "main.tex"), test::crlf(catalogue));
}

}  // namespace
}  // namespace mirel
