// Links found earlier are found again in a catalogue that changed meanwhile; what is
// gone or changed is left alone.
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/linkref.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

std::vector<Lines> linesOf(const Catalogue& cat) {
    std::vector<Lines> out;
    for (const Section& s : cat.sections()) out.push_back(s.links.toVector());
    return out;
}

TEST(LinkRef, RemovesTheLinksFoundEarlierWhereverTheyAreNow) {
    const Lines file = {"[A]", "a|1", "dup|x", "b|2", "dup|x", "[B]", "c|3"};
    Catalogue then;
    parseCatalogue(file, then);
    const std::vector<LinkRef> refs = {LinkRef::of(then.sections(), {0, 1}),
                                       LinkRef::of(then.sections(), {0, 3}),
                                       LinkRef::of(then.sections(), {1, 0})};
    struct Case {
        const char* what;
        std::function<void(Catalogue&)> meanwhile;
        std::vector<bool> removed;
        std::vector<Lines> after;
    };
    const Case cases[] = {
        {"nothing changed", {}, {true, true, true}, {{"a|1", "b|2"}, {}}},
        {"lines added above them",
         [](Catalogue& c) {
             c.setLinks(0, {"new|0", "a|1", "dup|x", "b|2", "dup|x"});
         },
         {true, true, true},
         {{"new|0", "a|1", "b|2"}, {}}},
        {"one copy edited: the other is still removed once",
         [](Catalogue& c) {
             c.setLinks(0, {"a|1", "dup|y", "b|2", "dup|x"});
         },
         {true, false, true},
         {{"a|1", "dup|y", "b|2"}, {}}},
        {"sections swapped",
         [](Catalogue& c) { c.swap(0, 1); },
         {true, true, true},
         {{}, {"a|1", "b|2"}}},
        {"a section renamed: its links are no longer found",
         [](Catalogue& c) { c.setEntry(1, "Other"); },
         {true, true, false},
         {{"a|1", "b|2"}, {"c|3"}}},
    };
    for (const Case& c : cases) {
        Catalogue now;
        parseCatalogue(file, now);
        if (c.meanwhile) c.meanwhile(now);
        EXPECT_EQ(removeLinks(now, refs), c.removed) << c.what;
        EXPECT_EQ(linesOf(now), c.after) << c.what;
    }
}

TEST(LinkRef, ReplacesOnlyTheAddressOfLinksStillThere) {
    const Lines file = {"[A]", "http://old.example/|Old|kept as it is", "|x|y", "gone|1"};
    Catalogue then, now;
    parseCatalogue(file, then);
    parseCatalogue(file, now);
    now.setLinks(0, {"http://old.example/|Old|kept as it is", "|x|y"});
    const std::vector<std::pair<LinkRef, std::string>> changes = {
        {LinkRef::of(then.sections(), {0, 0}), "https://new.example/"},
        {LinkRef::of(then.sections(), {0, 1}), "https://second.example/"},
        {LinkRef::of(then.sections(), {0, 2}), "https://never.example/"},
    };
    EXPECT_EQ(replaceAddresses(now, changes), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(linesOf(now), (std::vector<Lines>{{"https://new.example/|Old|kept as it is",
                                                 "|https://second.example/|y"}}));
}

TEST(LinkRef, WithAddressKeepsEveryOtherByte) {
    const std::pair<const char*, const char*> cases[] = {
        {"a|b|c", "N|b|c"},     {"a", "N"}, {"  a |b", "N|b"}, {"||a||b", "||N||b"},
        {"a|b|c|d", "N|b|c|d"},
    };
    for (const auto& [line, want] : cases) EXPECT_EQ(withAddress(line, "N"), want) << line;
}

}  // namespace
}  // namespace mirel
