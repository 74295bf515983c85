#include <gtest/gtest.h>

#include "catalogue/catalogue.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

TEST(Merge, ExistingSectionGetsOnlyLinesItDoesNotHoldIgnoringCase) {
    Catalogue cat;
    cat.append({"News", {"a.htm|Alpha", "b.htm"}});
    std::size_t at = cat.merge("news", {"A.HTM|alpha", "c.htm", "C.HTM", "b.htm", "d"});
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(cat.size(), 1u);
    EXPECT_EQ(cat.at(0).links, (Lines{"a.htm|Alpha", "b.htm", "c.htm", "d"}));
}

TEST(Merge, NewEntryTextAppendsAllLinesDuplicatesAndBlanksIncluded) {
    Catalogue cat;
    cat.append({"News", {}});
    std::size_t at = cat.merge("News|blue", {"x", "X", "", "x"});
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(cat.at(1).entry, "News|blue");
    EXPECT_EQ(cat.at(1).links, (Lines{"x", "X", "", "x"}));
}

TEST(Merge, CyrillicComparesWithoutCase) {
    // "Новости" / "НОВОСТИ" in windows-1251.
    const std::string lower = "\xcd\xee\xe2\xee\xf1\xf2\xe8";
    const std::string upper = "\xcd\xce\xc2\xce\xd1\xd2\xc8";
    Catalogue cat;
    cat.append({lower, {lower}});
    EXPECT_EQ(cat.merge(upper, {upper, "x"}), 0u);
    EXPECT_EQ(cat.at(0).links, (Lines{lower, "x"}));
}

TEST(Merge, FirstMatchingSectionWins) {
    Catalogue cat;
    cat.append({"A", {}});
    cat.append({"a", {}});
    cat.merge("A", {"1"});
    EXPECT_EQ(cat.at(0).links, Lines{"1"});
    EXPECT_TRUE(cat.at(1).links.empty());
}

TEST(Merge, IndexFollowsOtherChangesToTheCatalogue) {
    Catalogue cat;
    cat.append({"A", {"1"}});
    cat.append({"B", {"2"}});
    cat.merge("B", {"3"});  // builds the index
    cat.remove(0);
    cat.merge("B", {"4", "2"});
    ASSERT_EQ(cat.size(), 1u);
    EXPECT_EQ(cat.at(0).links, (Lines{"2", "3", "4"}));

    cat.setLinks(0, {"only"});
    cat.merge("b", {"ONLY", "new"});
    EXPECT_EQ(cat.at(0).links, (Lines{"only", "new"}));

    cat.setEntry(0, "C");
    EXPECT_EQ(cat.merge("B", {"x"}), 1u);
    cat.append({"D", {}});
    cat.swap(0, 2);
    EXPECT_EQ(cat.merge("c", {"y"}), 2u);
    EXPECT_EQ(cat.at(2).links, (Lines{"only", "new", "y"}));
}

TEST(Merge, SectionsAppendedByAMergeAreFoundByTheNext) {
    Catalogue cat;
    cat.merge("S", {"a"});
    cat.merge("s", {"A", "b"});
    ASSERT_EQ(cat.size(), 1u);
    EXPECT_EQ(cat.at(0).links, (Lines{"a", "b"}));
}

TEST(LinkLines, CopiesShareTheLinesUntilOneIsChanged) {
    Catalogue cat;
    cat.append({"News", {"a|1", "b|2"}});
    const std::vector<Section> copy = cat.sections();  // as Start's worker takes it
    EXPECT_TRUE(copy[0].links.sharesWith(cat.at(0).links));

    cat.merge("news", Lines{"c|3", "A|1"});
    EXPECT_EQ(cat.at(0).links, (Lines{"a|1", "b|2", "c|3"}));
    EXPECT_EQ(copy[0].links, (Lines{"a|1", "b|2"}));

    // A copy that is changed gets lines of its own; the catalogue's stay.
    const char* before = cat.at(0).links[0].data();
    Section own = cat.at(0);
    own.links.push_back("d|4");
    EXPECT_EQ(cat.at(0).links[0].data(), before);
    EXPECT_EQ(cat.at(0).links.size(), 3u);
    EXPECT_EQ(own.links.size(), 4u);
}

}  // namespace
}  // namespace mirel
