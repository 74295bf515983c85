// Finding links by text: the window's index, the command line's one-pass search over
// the file's bytes and the single-line check must all find the same links.
#include <gtest/gtest.h>

#include <atomic>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/filesearch.h"
#include "catalogue/linksearch.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/files/textfile.h"
#include "support/testutil.h"

namespace mirel {

void PrintTo(const LinkHit& h, std::ostream* os) {
    *os << "{" << h.section << "," << h.line << "}";
}

namespace {

using Lines = std::vector<std::string>;

struct SearchCase {
    const char* what;
    const char* codePage;
    Lines file;                  // catalogue file lines, UTF-8 (stored in the code page)
    const char* needle;          // UTF-8, as typed
    std::vector<LinkHit> found;  // section, line
    std::string raw = {};        // instead of `file`: the file's bytes, ASCII
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.what; }

const Lines kCyrillic = {"[Новости]", "https://news.example/|Новости дня|Главное",
                         "https://other.example/|Погода", "[Разное]",
                         "https://x.example/|Misc|НОВОСТИ спорта"};

const SearchCase kCases[] = {
    {"Cyrillic in another case, title and description",
     "windows-1251",
     kCyrillic,
     "новости",
     {{0, 0}, {1, 0}}},
    {"Cyrillic in another case, UTF-8 catalogue", "UTF-8", kCyrillic, "НОВОСТИ", {{0, 0}, {1, 0}}},
    // Every single-byte code page that holds Cyrillic, each with its own byte values.
    {"Cyrillic in another case, KOI8-R", "KOI8-R", kCyrillic, "нОВОСТИ", {{0, 0}, {1, 0}}},
    {"Cyrillic in another case, ISO-8859-5", "ISO-8859-5", kCyrillic, "Новости", {{0, 0}, {1, 0}}},
    {"Cyrillic in another case, KOI8-U", "KOI8-U", kCyrillic, "НОВОСТИ", {{0, 0}, {1, 0}}},
    {"one Cyrillic letter in another case, KOI8-R", "KOI8-R", kCyrillic, "Г", {{0, 0}, {0, 1}}},
    {"Latin letters in another case, windows-1252",
     "windows-1252",
     {"[Café]", "https://a.example/|Crème brûlée", "https://b.example/|CRÈME|x"},
     "crème",
     {{0, 0}, {0, 1}}},
    {"upper case ASCII finds lower case", "windows-1251", kCyrillic, "NEWS.EXAMPLE", {{0, 0}}},
    {"a match in the address only",
     "windows-1251",
     {"[A]", "https://alpha.example/|One|Two"},
     "alpha",
     {{0, 0}}},
    {"a match in the title only",
     "windows-1251",
     {"[A]", "https://a.example/|Alpha|Two"},
     "alph",
     {{0, 0}}},
    {"a match in the description only",
     "windows-1251",
     {"[A]", "https://a.example/|One|alpha"},
     "ALPHA",
     {{0, 0}}},
    {"an empty title: the description is the second field",
     "windows-1251",
     {"[A]", "https://a.example/||alpha"},
     "alpha",
     {{0, 0}}},
    {"a fourth field is no part of the link",
     "windows-1251",
     {"[A]", "https://a.example/|One|Two|alpha"},
     "alpha",
     {}},
    {"far into a long line: a description counts, a fourth field does not",
     "windows-1251",
     {"[A]", "https://a.example/a/long/path/to/a/page.html|A long title|alpha",
      "https://a.example/a/long/path/to/a/page.html|A long title|Two|alpha",
      "https://a.example/a/long/path/to/a/page.html||x||alpha", "[B]",
      "https://a.example/a/long/path/to/a/page.html|||x|y|alpha"},
     "alpha",
     {{0, 0}, {0, 2}}},
    {"no match", "windows-1251", kCyrillic, "absent", {}},
    {"a bar typed matches no field", "windows-1251", {"[A]", "a|b"}, "a|b", {}},
    {"one hit per link however often it holds the text",
     "windows-1251",
     {"[A]", "aaa|aaa|aaa", "b|b", "[B]", "xa|y"},
     "a",
     {{0, 0}, {1, 0}}},
    {"a header is no link",
     "windows-1251",
     {"[alpha]", "x|y", "[beta]", "alpha|z"},
     "alpha",
     {{1, 0}}},
    {"a text spanning two lines is not found",
     "windows-1251",
     {"[A]", "abc|x", "def|y"},
     "x\ndef",
     {}},
    {"a character the code page cannot hold, as typed",
     "windows-1251",
     {"[A]", "https://c.example/|Caf&#233; au lait"},
     "café",
     {{0, 0}}},
    {"many sections, hits in order (a header right after a header is a link)",
     "windows-1251",
     {"[A]", "n1|x", "[B]", "[C]", "y|n2", "z|w", "[D]", "w|q", "n3|n4"},
     "N",
     {{0, 0}, {1, 1}, {2, 1}}},
    // The file's grammar, as the one-pass search must read it too.
    {"lines before the first header are no links",
     "windows-1251",
     {},
     "x",
     {{0, 0}, {0, 1}},
     "pre x|1\r\n[A]\r\n[B x]\r\nx|2\r\n"},
    {"a section without a name is dropped when a header follows",
     "windows-1251",
     {},
     "x",
     {{0, 0}},
     "[]\r\nx|1\r\n[\r\nx|2\r\n[A]\r\nx|3\r\n"},
    {"a last section without a name is kept",
     "windows-1251",
     {},
     "x",
     {{0, 0}, {1, 0}},
     "[A]\r\nx|1\r\n[]\r\nx|2"},
    {"CR, LF and CR LF end lines; a blank line after a header",
     "windows-1251",
     {},
     "x",
     {{0, 0}, {2, 0}},
     "[A]\nx|1\r[B]\r\n\r\n[C]\nx|2\n"},
    {"a NUL byte ends the text",
     "windows-1251",
     {},
     "x",
     {{0, 0}, {0, 1}},
     std::string("[A]\r\nx|1\r\nx|2\0x|3\r\n", 18)},
    {"a NUL in a line without a hit ends the text before the next hit",
     "windows-1251",
     {},
     "x",
     {{0, 0}},
     std::string("[A]\r\nx|1\r\nab\0c\r\nx|3\r\n", 21)},
    {"a header after a NUL is none: the section without a name is the last",
     "windows-1251",
     {},
     "x",
     {{0, 0}},
     std::string("[]\r\nx|1\r\n\0[B]\r\nx|2\r\n", 20)},
    {"a needle that starts with a bracket",
     "windows-1251",
     {"[A]", "a|[b]", "c|d[B"},
     "[b",
     {{0, 0}, {0, 1}}},
    {"blank lines are no links", "windows-1251", {}, " ", {{0, 0}}, "[A]\r\n  \r\na b|c\r\n"},
};

class LinkSearch : public ::testing::TestWithParam<SearchCase> {
protected:
    void TearDown() override { CodePage::setActive("windows-1251"); }
};

TEST_P(LinkSearch, EveryWayFindsTheSameLinks) {
    const SearchCase& c = GetParam();
    CodePage::setActive(c.codePage);
    const CodePage& cp = CodePage::active();
    Lines stored;
    for (const std::string& l : c.file) stored.push_back(storedFromUtf8(l, TextUnit::Line, cp));
    const std::string bytes = c.raw.empty() ? joinLines(stored) : c.raw;
    if (!c.raw.empty()) stored = splitLines(c.raw);
    const CaseFolder folder(cp);
    const LinkNeedle needle(storedFromUtf8(c.needle, TextUnit::Field), folder);

    // The window: an index over the catalogue's sections.
    Catalogue cat;
    parseCatalogue(stored, cat);
    LinkSearchIndex index(cp);
    ASSERT_TRUE(index.update(cat.sections()));
    LinkMatches matches;
    ASSERT_TRUE(index.search(needle, matches));
    EXPECT_EQ(matches.list(), c.found) << "index";
    // The result list reads rows one by one; the section list marks the sections.
    std::vector<LinkHit> rows;
    for (std::size_t i = 0; i < matches.size(); ++i) rows.push_back(matches[i]);
    EXPECT_EQ(rows, c.found) << "rows";
    ASSERT_EQ(matches.sections(), cat.size());
    for (std::size_t s = 0; s < cat.size(); ++s) {
        const bool held = std::any_of(c.found.begin(), c.found.end(),
                                      [s](const LinkHit& h) { return h.section == s; });
        EXPECT_EQ(matches.holds(s), held) << "section " << s;
    }

    // The command line: the file's bytes in one pass, the lines with their sections'
    // entry texts.
    using Found = std::vector<std::pair<std::string, std::string>>;
    Found want;
    for (const LinkHit& h : c.found)
        want.emplace_back(cat.at(h.section).entry, cat.at(h.section).links.at(h.line));
    Found seen;
    searchCatalogueBytes(bytes, needle, folder, [&](std::string_view entry, std::string_view line) {
        seen.emplace_back(entry, line);
    });
    EXPECT_EQ(seen, want) << "one pass";

    // The same pass over the file read in pieces: a piece of a byte or a few, so a
    // match and a line end (CR LF too) fall across the edge of a piece and most lines
    // are longer than a piece; and the usual piece.
    test::TempDir dir;
    const std::string path = dir / "main.tex";
    test::writeBytes(path, bytes);
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                              std::size_t{16}, LineReader::kPiece}) {
        seen.clear();
        searchCatalogueFile(
            path, needle, folder,
            [&](std::string_view entry, std::string_view line) { seen.emplace_back(entry, line); },
            piece);
        EXPECT_EQ(seen, want) << "the file in pieces of " << piece;
    }

    // One line at a time.
    std::vector<LinkHit> each;
    for (std::size_t s = 0; s < cat.size(); ++s)
        for (std::size_t i = 0; i < cat.at(s).links.size(); ++i)
            if (linkHolds(cat.at(s).links[i], needle, folder)) each.push_back({s, i});
    EXPECT_EQ(each, c.found) << "line by line";
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkSearch, ::testing::ValuesIn(kCases));

TEST(LinkSearchIndex, ASectionChangedSinceIsSearchedAsItIsNow) {
    Catalogue cat;
    parseCatalogue(Lines{"[A]", "alpha|1", "[B]", "beta|2"}, cat);
    LinkSearchIndex index;
    ASSERT_TRUE(index.update(cat.sections()));
    const CaseFolder& folder = index.folder();
    auto find = [&](const char* text) {
        LinkMatches matches;
        EXPECT_TRUE(index.search(LinkNeedle(text, folder), matches));
        return matches.list();
    };
    cat.setLinks(1, {"gamma|3"});
    // The merge appends to a section's lines in place when no one else holds them: the
    // index holds them, so they are copied first and the index sees the change.
    cat.merge("A", Lines{"delta|4"});
    ASSERT_TRUE(index.update(cat.sections()));
    EXPECT_EQ(find("beta"), std::vector<LinkHit>{});
    EXPECT_EQ(find("gamma"), (std::vector<LinkHit>{{1, 0}}));
    EXPECT_EQ(find("delta"), (std::vector<LinkHit>{{0, 1}}));
    EXPECT_EQ(find("alpha"), (std::vector<LinkHit>{{0, 0}}));
}

// Megabytes of links are searched in pieces on several threads: the pieces' edges
// (inside one long section, between sections, an empty section) lose and double
// nothing, and the order is the catalogue's.
TEST(LinkSearchIndex, ALargeCatalogueSearchedInPiecesFindsWhatEachLineHolds) {
    Catalogue cat;
    for (int s = 0; s < 4; ++s) {
        Lines links;
        const int count = s == 1 ? 0 : (s == 2 ? 150000 : 20000);
        for (int i = 0; i < count; ++i)
            links.push_back("https://example.org/" + std::to_string(s) + "/" + std::to_string(i) +
                            (i % 7 == 0 ? "|Match here" : "|nothing") + "|padding padding");
        cat.append({"S" + std::to_string(s), links});
    }
    LinkSearchIndex index;
    ASSERT_TRUE(index.update(cat.sections()));
    for (const char* text : {"match", "/2/149999", "nothing"}) {
        const LinkNeedle needle(text, index.folder());
        LinkMatches matches;
        ASSERT_TRUE(index.search(needle, matches)) << text;
        std::vector<LinkHit> want;
        for (std::size_t s = 0; s < cat.size(); ++s)
            for (std::size_t i = 0; i < cat.at(s).links.size(); ++i)
                if (linkHolds(cat.at(s).links[i], needle, index.folder())) want.push_back({s, i});
        EXPECT_EQ(matches.size(), want.size()) << text;
        EXPECT_TRUE(matches.list() == want) << text;
        ASSERT_EQ(matches.sections(), cat.size());
        EXPECT_FALSE(matches.holds(1));
    }
    // Asked to stop, the threads stop and say so.
    LinkMatches hits;
    std::atomic<int> asked{0};
    EXPECT_FALSE(index.search(LinkNeedle("o", index.folder()), hits, [&] { return ++asked > 3; }));
}

TEST(LinkSearchIndex, ASearchAskedToStopStopsAndSaysSo) {
    Catalogue cat;
    Lines links(20000, "match|x");
    cat.append({"A", links});
    LinkSearchIndex index;
    ASSERT_TRUE(index.update(cat.sections()));
    LinkMatches hits;
    std::atomic<int> asked{0};
    EXPECT_FALSE(
        index.search(LinkNeedle("match", index.folder()), hits, [&] { return ++asked > 1; }));
    EXPECT_LT(hits.size(), links.size());
    // An index build asked to stop keeps what it has and is mended by the next one.
    LinkSearchIndex fresh;
    EXPECT_FALSE(fresh.update(cat.sections(), [] { return true; }));
    ASSERT_TRUE(fresh.update(cat.sections()));
    ASSERT_TRUE(fresh.search(LinkNeedle("match", fresh.folder()), hits));
    EXPECT_EQ(hits.size(), links.size());
}

}  // namespace
}  // namespace mirel
