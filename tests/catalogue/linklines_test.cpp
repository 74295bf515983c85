// A section's lines held compactly: views into a file's bytes where they came from a
// file, lines of their own where they were made or changed, and copies that share
// both until one of them is changed.
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/linklines.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

// The bytes of a file holding `text`, as a catalogue read holds them.
std::shared_ptr<const FileBytes> bytesOf(const std::string& text, test::TempDir& dir) {
    const std::string path = dir / "bytes";
    test::writeBytes(path, text);
    return std::make_shared<const FileBytes>(FileBytes::read(path));
}

bool viewsInto(std::string_view line, const FileBytes& bytes) {
    return line.data() >= bytes.data() && line.data() + line.size() <= bytes.data() + bytes.size();
}

TEST(LinkLines, ACatalogueReadKeepsEveryLinkLineAsAViewIntoTheFile) {
    test::TempDir dir;
    test::writeBytes(dir / "main.tex", test::crlf({"[A]", "a|1", "b|2", "[B]", "c|3"}));
    Catalogue cat;
    bool cut = false;
    readCatalogue(dir / "main.tex", cat, cut);
    ASSERT_EQ(cat.size(), 2u);
    // Both sections point into one copy of the file: the line after "a|1\r\n" is "b|2".
    const std::string_view a = cat.at(0).links[0], c = cat.at(1).links[0];
    EXPECT_EQ(std::string_view(a.data(), 8), "a|1\r\nb|2");
    EXPECT_EQ(c.data() - a.data(), 15);
}

struct BuildCase {
    const char* what;
    std::function<void(LinkLines::Builder&, const LinkLines& viewed, const LinkLines& other)> add;
    Lines lines;
    std::vector<bool> views;  // each line: a view into the file's bytes
};
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.what; }

class Build : public ::testing::TestWithParam<BuildCase> {};

TEST_P(Build, KeepsViewsOfItsOwnBytesAndCopiesTheRest) {
    test::TempDir dir;
    const auto bytes = bytesOf("first|1\nsecond|2\n", dir);
    LinkLines::Builder fromFile(bytes);
    fromFile.addView(0, 7);
    fromFile.addView(8, 8);
    const LinkLines viewed = fromFile.build();
    const LinkLines other{"x|1", "y|2"};

    LinkLines::Builder b(viewed);
    GetParam().add(b, viewed, other);
    const LinkLines built = b.build();
    EXPECT_EQ(built, GetParam().lines);
    ASSERT_EQ(built.size(), GetParam().views.size());
    for (std::size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(viewsInto(built[i], *bytes), GetParam().views[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Build,
    ::testing::Values(BuildCase{"lines of the same bytes stay views",
                                [](auto& b, const LinkLines& v, const LinkLines&) {
                                    b.addLineOf(v, 1);
                                    b.addLineOf(v, 0);
                                },
                                {"second|2", "first|1"},
                                {true, true}},
                      BuildCase{"lines held on their own are copied",
                                [](auto& b, const LinkLines& v, const LinkLines& o) {
                                    b.addLineOf(o, 0);
                                    b.addLineOf(v, 0);
                                    b.add("made|3");
                                },
                                {"x|1", "first|1", "made|3"},
                                {false, true, false}},
                      BuildCase{"nothing added gives no lines",
                                [](auto&, const LinkLines&, const LinkLines&) {},
                                {},
                                {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LinkLines, AChangedCopyLeavesTheOtherAsItWas) {
    test::TempDir dir;
    const auto bytes = bytesOf("a|1\nb|2", dir);
    LinkLines::Builder b(bytes);
    b.addView(0, 3);
    b.addView(4, 3);
    const LinkLines original = b.build();

    LinkLines changed = original;
    EXPECT_TRUE(changed.sharesWith(original));
    changed.set(1, "B|2");
    changed.push_back("c|3");
    EXPECT_FALSE(changed.sharesWith(original));
    EXPECT_EQ(original, (Lines{"a|1", "b|2"}));
    EXPECT_EQ(changed, (Lines{"a|1", "B|2", "c|3"}));
    // The unchanged line still reads the file's bytes.
    EXPECT_TRUE(viewsInto(changed[0], *bytes));
    EXPECT_THROW(changed.set(3, "x"), std::out_of_range);
    EXPECT_THROW((void)changed.at(3), std::out_of_range);
}

// An entry cannot say a length of 16 MB or more: such a line is held on its own, and
// reads the same.
TEST(LinkLines, ALineLongerThanAViewCanSayIsKeptWhole) {
    test::TempDir dir;
    const std::string huge(std::size_t{1} << 24, 'x');
    const auto bytes = bytesOf("a|1\n" + huge + "\nb|2", dir);
    LinkLines::Builder b(bytes);
    b.addView(0, 3);
    b.addView(4, huge.size());
    b.addView(5 + huge.size(), 3);
    const LinkLines lines = b.build();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), huge.size());
    EXPECT_EQ(lines[1], huge);
    EXPECT_FALSE(viewsInto(lines[1], *bytes));
    EXPECT_EQ(lines[2], "b|2");
    EXPECT_EQ(lines.byteCount(), huge.size() + 6);
}

}  // namespace
}  // namespace mirel

namespace mirel {
namespace {

// The sections of one file read are ranges of one store: each still reads only its own
// lines, tells itself apart from its neighbours, and a change to one leaves the others
// (and any copy taken before) as they were.
TEST(LinkLines, SectionsOfOneReadShareAStoreButChangeAlone) {
    test::TempDir dir;
    const std::string huge(std::size_t{1} << 24, 'h');  // held on its own, in the store
    test::writeBytes(dir / "main.tex",
                     test::crlf({"[A]", "a|1", "a|2", "[]", "dropped", "[B]", huge, "b|1", "[C]",
                                 "c|1", "[D]", "", "[E]", "e|1"}));
    Catalogue cat;
    bool cut = false;
    readCatalogue(dir / "main.tex", cat, cut);
    ASSERT_EQ(cat.size(), 5u);
    const Lines want[] = {{"a|1", "a|2"}, {huge, "b|1"}, {"c|1"}, {}, {"e|1"}};
    for (std::size_t i = 0; i < cat.size(); ++i) EXPECT_EQ(cat.at(i).links, want[i]) << i;
    for (std::size_t i = 0; i + 1 < cat.size(); ++i)
        EXPECT_FALSE(cat.at(i).links.identity() == cat.at(i + 1).links.identity()) << i;

    const LinkLines before = cat.at(1).links;
    LinkLines b = cat.at(1).links;
    b.push_back("b|2");
    b.set(0, "B|0");
    cat.setLinks(1, b);
    EXPECT_EQ(cat.at(1).links, (Lines{"B|0", "b|1", "b|2"}));
    EXPECT_EQ(before, (Lines{huge, "b|1"}));
    LinkLines c = cat.at(2).links;
    c.push_back("c|2");
    cat.setLinks(2, c);
    for (std::size_t i : {0u, 3u, 4u}) EXPECT_EQ(cat.at(i).links, want[i]) << i;
    EXPECT_EQ(cat.at(2).links, (Lines{"c|1", "c|2"}));
    // The unchanged line of B still reads the file's bytes.
    EXPECT_EQ(cat.at(1).links[1].data(), before[1].data());
}

// A snapshot of the sections keeps them as they were, whatever the catalogue does after.
TEST(LinkLines, ASnapshotKeepsTheSectionsAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(Catalogue&)> change;
    } cases[] = {
        {"append",
         [](Catalogue& c) {
             c.append(Section{"C", LinkLines{"c"}});
         }},
        {"merge", [](Catalogue& c) { c.merge("a", Lines{"x"}); }},
        {"set links", [](Catalogue& c) { c.setLinks(1, LinkLines{"y"}); }},
        {"set entry", [](Catalogue& c) { c.setEntry(0, "Z"); }},
        {"swap", [](Catalogue& c) { c.swap(0, 1); }},
        {"remove", [](Catalogue& c) { c.remove(0); }},
        {"clear", [](Catalogue& c) { c.clear(); }},
        {"restore", [](Catalogue& c) { c.restoreSections(Sections{}); }},
    };
    for (const Case& k : cases) {
        Catalogue cat;
        cat.append(Section{"A", LinkLines{"a"}});
        cat.append(Section{"B", LinkLines{"b"}});
        const SectionsSnapshot snap = cat.snapshot();
        k.change(cat);
        ASSERT_EQ(snap->size(), 2u) << k.what;
        EXPECT_EQ((*snap)[0].entry, "A") << k.what;
        EXPECT_EQ((*snap)[0].links, Lines{"a"}) << k.what;
        EXPECT_EQ((*snap)[1].links, Lines{"b"}) << k.what;
        EXPECT_NE(&cat.sections(), snap.get()) << k.what;
    }
}

}  // namespace
}  // namespace mirel
