// The links' icons on the page: which host a link's icon is kept under, the names the
// icons go by, what the page takes from the icons folder (and what it refuses), and
// the page written with them, and from the catalogue file too.
#include "page/pageicons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "catalogue/settings.h"
#include "page/page.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::TempDir;
using test::writeBytes;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR-fake";

TEST(PageIcons, TheHostALinksIconIsKeptUnder) {
    const struct {
        const char* address;
        const char* host;
    } cases[] = {
        {"http://Example.ORG/x?y", "example.org"},
        {" HTTPS://www.example.org. ", "www.example.org"},
        {"https://user:secret@a.example:8080/p", "a.example:8080"},
        {"http://[::1]:80/", "[::1]:80"},
        {"http://a.example#top", "a.example"},
        {"ftp://a.example/", ""},
        {"a.htm", ""},
        {"http:///x", ""},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(iconHost(c.address), c.host) << c.address;

    EXPECT_EQ(iconStem("example.org"), "example_2eorg");
    EXPECT_EQ(iconStem("a.example:8080"), "a_2eexample_3a8080");
    // Names that only a careless encoding would make alike stay apart.
    EXPECT_NE(iconStem("a-b.c"), iconStem("a.b-c"));
    EXPECT_NE(iconStem("a_2eb"), iconStem("a.b"));
}

struct IconsFolder {
    TempDir dir;
    std::string folder = iconFolder(dir.path());
    IconsFolder() { std::filesystem::create_directories(folder); }
    void keep(const std::string& host, const std::string& small = kPng,
              const std::string& large = kPng) {
        if (!small.empty()) writeBytes(iconFile(folder, iconStem(host), 16), small);
        if (!large.empty()) writeBytes(iconFile(folder, iconStem(host), 32), large);
    }
    std::string style() {
        std::string s;
        const PageIcons icons(folder);
        for (const std::string& l : icons.styleLines()) s += l + "\n";
        return s;
    }
};

TEST(PageIcons, OnlyWholePngIconsOfTheProgramsNamingAreTaken) {
    IconsFolder f;
    f.keep("example.org");
    f.keep("half.example", kPng, "");                       // one size only
    f.keep("text.example", "<svg onload=alert(1)>", kPng);  // no PNG
    f.keep("huge.example", kPng + std::string(kMaxIconFile, 'x'), kPng);
    // A name the program never writes, made to end the rule and fetch from the web.
    writeBytes(f.folder + "x}*{background:url(http:evil)}-16.png", kPng);
    writeBytes(f.folder + "x}*{background:url(http:evil)}-32.png", kPng);

    PageIcons icons(f.folder);
    EXPECT_EQ(icons.kept(), 1u);
    const std::string style = f.style();
    EXPECT_NE(style.find("a.i-example_2eorg {background-image: url(data:image/png;base64,"),
              std::string::npos);
    for (const char* absent : {"half_2e", "text_2e", "huge_2e", "evil", "example.org"})
        EXPECT_EQ(style.find(absent), std::string::npos) << absent;
    EXPECT_EQ(style.rfind("<style>\n", 0), 0u);
    EXPECT_EQ(style.substr(style.size() - 9), "</style>\n");

    const struct {
        const char* address;
        const char* cls;
    } cases[] = {
        {"https://EXAMPLE.org/a", "ico i-example_2eorg"},
        {"http://example.org:81/", "icb l-e"},
        {"http://www.news.example/", "icb l-n"},
        {"http://half.example/", "icb l-h"},
        {"http://8.8.8.8/", "icb l-8"},
        {"http://[::1]/", "icb"},
        {"mailto:a@b.example", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(icons.classOf(c.address), c.cls) << c.address;
}

TEST(PageIcons, ThePageNamesEachIconOnceAndEveryLinkItsClass) {
    IconsFolder f;
    f.keep("a.example");
    std::vector<Section> sections = {{"One", {"http://a.example/1|A1", "http://b.example/|B"}},
                                     {"Two", {"http://a.example/2|A2|About \"a\"", "x.htm|X"}}};
    const SectionNames names(std::vector<std::string>{"One", "Two"});
    const SectionNames styles(std::vector<std::string>{"", ""});
    const std::vector<std::string> head{defaultHeadLine()}, css{"td {color: red}"};
    PageInput in;
    in.sections = &sections;
    in.names = &names;
    in.styles = &styles;
    in.headLines = &head;
    in.css = &css;
    in.target = "_blank";
    const std::vector<std::string> plain = buildPage(in);
    in.icons = std::make_shared<PageIcons>(f.folder);
    const std::vector<std::string> shown = buildPage(in);

    std::string page;
    for (const std::string& l : shown) page += l + "\n";
    std::size_t classes = 0;
    for (std::size_t at = page.find("a.i-a_2eexample {"); at != std::string::npos;
         at = page.find("a.i-a_2eexample {", at + 1))
        ++classes;
    EXPECT_EQ(classes, 2u) << "the icon and its two sizes, once";
    EXPECT_NE(page.find("<td class=\"td\"><h2 class=\"h2\">One</h2>"
                        "<a class=\"ico i-a_2eexample\" target=_blank href=http://a.example/1>A1"
                        "</a><br><a class=\"icb l-b\" target=_blank href=http://b.example/>B</a>"
                        "<br></td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<a class=\"ico i-a_2eexample\" target=_blank href=http://a.example/2 "
                        "title=\"About &quot;a&quot;\">A2</a><br><a target=_blank href=x.htm>X"
                        "</a><br>"),
              std::string::npos)
        << page;
    // Beside the icons the page is what it was: the style element comes right after
    // the style sheet's.
    std::vector<std::string> rest = shown;
    const auto style = std::find(rest.begin(), rest.end(), "</style>") + 1;
    ASSERT_EQ(*style, "<style>");
    rest.erase(style, std::find(style + 1, rest.end(), "</style>") + 1);
    for (std::string& l : rest)
        for (const char* cls : {"class=\"ico i-a_2eexample\" ", "class=\"icb l-b\" "})
            if (auto at = l.find(cls); at != std::string::npos) l.erase(at, std::strlen(cls));
    EXPECT_EQ(rest, plain);
}

// The page written in one pass over the catalogue file (-start) has the same icons.
TEST(PageIcons, ThePageOfTheCatalogueFileHasThemToo) {
    IconsFolder f;
    f.keep("a.example");
    writeBytes(f.dir / "main.tex", "[One]\r\nhttp://a.example/|A\r\nhttp://b.example/|B\r\n");
    const std::vector<std::string> head{defaultHeadLine()}, css;
    PageInput in;
    in.headLines = &head;
    in.css = &css;
    in.icons = std::make_shared<PageIcons>(f.folder);
    writePageOfFile(in, f.dir / "main.tex", f.dir / "links.htm");
    const std::string page = test::readBytes(f.dir / "links.htm");
    EXPECT_NE(page.find("<a class=\"ico i-a_2eexample\"  href=http://a.example/>A</a><br>"
                        "<a class=\"icb l-b\"  href=http://b.example/>B</a><br></td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("</style>\r\n<style>\r\na.ico {"), std::string::npos);
}

}  // namespace
}  // namespace mirel
