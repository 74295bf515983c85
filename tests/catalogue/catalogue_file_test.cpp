/*
 * Checks how the lines of a catalogue file become sections with links, and how a catalogue is
 * turned back into lines. One table of grammar cases runs through two readers, parseCatalogue on
 * lines in memory and readCatalogue on a file in a temporary folder, and both must give the same
 * entries and links. The single tests after it cover the name and style fields, the write and read
 * round trip, text before the first header, a NUL byte, a missing file and the default catalogue.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

struct Parsed {
    Lines entries;
    std::vector<Lines> links;
    Lines preamble;
};

// Copies what the tests compare out of the catalogue, which is local and gone on return.
// entries[i] and links[i] belong to the same section, so a section without links still adds an
// empty list.
Parsed parse(const Lines& lines) {
    Catalogue cat;
    parseCatalogue(lines, cat);
    Parsed p;
    for (const auto& s : cat.sections()) {
        p.entries.push_back(s.entry);
        p.links.push_back(s.links.toVector());
    }
    p.preamble = cat.preamble;
    return p;
}

struct GrammarCase {
    const char* what;
    Lines file;
    Lines entries;
    std::vector<Lines> links;
};

class Grammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(Grammar, ReadsSectionsAndLinks) {
    const auto& c = GetParam();
    Parsed p = parse(c.file);
    EXPECT_EQ(p.entries, c.entries);
    EXPECT_EQ(p.links, c.links);
}

// The file's reader, whose lines are views into the file's bytes, reads as the
// grammar does.
TEST_P(Grammar, TheFileReaderAgrees) {
    const auto& c = GetParam();
    test::TempDir dir;
    const std::string path = dir / "main.tex";
    writeLines(path, c.file);

    Catalogue cat;
    // Starts as true so that the check below proves the reader sets it to false itself when no NUL
    // was met.
    bool cut = true;
    readCatalogue(path, cat, cut);
    EXPECT_FALSE(cut);
    Parsed p;
    for (const auto& s : cat.sections()) {
        p.entries.push_back(s.entry);
        p.links.push_back(s.links.toVector());
    }
    EXPECT_EQ(p.entries, c.entries);
    EXPECT_EQ(p.links, c.links);
}

// A header loses its first and its last character, whatever the last one is: "[News] " gives
// "News]" and "[News" gives "New". The blank lines between those headers are needed, since a
// header straight after another would be read as its link.
INSTANTIATE_TEST_SUITE_P(
    CatalogueFile, Grammar,
    ::testing::Values(
        GrammarCase{"empty file", {}, {}, {}},
        GrammarCase{
            "line after a header is never a header", {"[A]", "[B]", "x"}, {"A"}, {{"[B]", "x"}}},
        GrammarCase{"header as last line", {"[A]", "a", "[B]"}, {"A", "B"}, {{"a"}, {}}},
        GrammarCase{"last character dropped whatever it is",
                    {"[News] ", "", "[News", "", "[News|blue]", "", "[News|]"},
                    {"News]", "New", "News|blue", "News|"},
                    {{}, {}, {}, {}}},
        GrammarCase{"empty entry text dropped unless last",
                    {"[]", "lost", "[B]", "b", "[]", "kept"},
                    {"B", ""},
                    {{"b"}, {"kept"}}},
        GrammarCase{"lone bracket", {"[", "x"}, {""}, {{"x"}}},
        GrammarCase{"blank lines vanish, spaces around links stay",
                    {"[S]", " a ", " \t ", "", "b\t"},
                    {"S"},
                    {{" a ", "b\t"}}},
        GrammarCase{"control characters count as blank", {"[S]", "\x01\x02", "a"}, {"S"}, {{"a"}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "lone
        // bracket" becomes "lone_bracket". Two descriptions that differ only in other characters
        // would collide.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(CatalogueFile, NamesAndStylesFollowTheFieldRule) {
    Catalogue cat;
    // Empty fields are passed over when name and style are picked: "|x" has the name "x" and no
    // style, and "a||b" has the style "b".
    parseCatalogue({"[News|blue]", "[News|]", "[|x]", "x", "[a||b]"}, cat);
    // "[News|]" is the line after "[News|blue]", so it is a link, not a header.
    ASSERT_EQ(cat.size(), 3u);
    EXPECT_EQ(cat.at(0).name(), "News");
    EXPECT_EQ(cat.at(0).style(), "blue");
    EXPECT_EQ(cat.at(0).links, Lines{"[News|]"});
    EXPECT_EQ(cat.at(1).name(), "x");
    EXPECT_EQ(cat.at(1).style(), "");
    EXPECT_EQ(cat.at(2).name(), "a");
    EXPECT_EQ(cat.at(2).style(), "b");
}

TEST(CatalogueFile, WriteThenReadKeepsTheCatalogueExceptDocumentedCases) {
    Catalogue cat;
    cat.append({"S", {"a", "[b]"}});
    cat.append({"T", {"[c]", "d|e|f"}});
    // A section without links is still written, as its header and the blank line that ends it.
    cat.append({"E", {}});
    const Lines written = formatCatalogue(cat);
    EXPECT_EQ(written, (Lines{"[S]", "a", "[b]", "", "[T]", "[c]", "d|e|f", "", "[E]", ""}));
    // Three sections go out and four come back, because "[b]" follows the link "a" and so reads as
    // a header. S keeps only "a", and the new section "b" is empty.
    Parsed back = parse(written);
    // "[b]" not straight after its header turns into a section; "[c]" right after one stays.
    EXPECT_EQ(back.entries, (Lines{"S", "b", "T", "E"}));
    EXPECT_EQ(back.links, (std::vector<Lines>{{"a"}, {}, {"[c]", "d|e|f"}, {}}));
}

TEST(CatalogueFile, LinesBeforeTheFirstHeaderSurviveASave) {
    Parsed p = parse({"loose|line", "  ", "[A]", "a"});
    EXPECT_EQ(p.preamble, Lines{"loose|line"});
    EXPECT_EQ(p.entries, Lines{"A"});

    Catalogue cat;
    // No blank line is put between the loose text and the first header, so a save does not make
    // the preamble grow.
    parseCatalogue({"loose|line", "[A]", "a"}, cat);
    EXPECT_EQ(formatCatalogue(cat), (Lines{"loose|line", "[A]", "a", ""}));
}

TEST(CatalogueFile, ReadersStopAtANulAndKeepTheLoosePreamble) {
    test::TempDir dir;
    const std::string path = dir / "main.tex";
    // The length is taken with sizeof because the text holds a NUL; less one, it leaves out the
    // terminator the compiler adds.
    static const char bytes[] = "loose\r\n[A]\r\na\r\nb\0c\r\n[B]\r\nx\r\n";
    test::writeBytes(path, std::string(bytes, sizeof bytes - 1));
    Catalogue cat;
    bool cut = false;
    readCatalogue(path, cat, cut);
    EXPECT_TRUE(cut);
    ASSERT_EQ(cat.size(), 1u);
    // The part of the line before the NUL still counts, so "b" is a link, while "c" and section B
    // are not read.
    EXPECT_EQ(cat.at(0).links, (Lines{"a", "b"}));
    EXPECT_EQ(cat.preamble, Lines{"loose"});
}

TEST(CatalogueFile, AFileThatCannotBeReadLeavesNoCatalogue) {
    test::TempDir dir;
    Catalogue cat;
    cat.append({"Old", {"o"}});
    // Emptied before the read, so the last check shows that a read which throws puts nothing into
    // the catalogue.
    cat.clear();
    bool cut = false;
    EXPECT_THROW(readCatalogue(dir / "missing.tex", cat, cut), Error);
    EXPECT_TRUE(cat.empty());
}

TEST(CatalogueFile, DefaultCatalogueIsMainWithHome) {
    Lines d = defaultCatalogueLines();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0], "[Main]");
    EXPECT_EQ(field(d[1], 2), "Home");
    EXPECT_TRUE(startsWith(d[1], "https://"));
}

}  // namespace
}  // namespace mirel
