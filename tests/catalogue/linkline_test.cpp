// The link line's rules, shared by the grid, the page, the commands and the bus.
#include "catalogue/linkline.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

TEST(LinkLine, FieldsAsTheGridReadsThem) {
    const struct {
        const char* line;
        LinkFields fields;
    } cases[] = {
        {"http://a/|A|about a", {"http://a/", "A", "about a"}},
        {"http://a/|A", {"http://a/", "A", ""}},
        {"http://a/", {"http://a/", "", ""}},
        {"http://a/||A", {"http://a/", "A", ""}},  // a run of "|" is one separator
        {"|http://a/|A", {"http://a/", "A", ""}},
        {"http://a/|A|d|more", {"http://a/", "A", "d"}},
        {"  ", {}},
        {" | ", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLink(c.line), c.fields) << c.line;
}

TEST(LinkLine, JoinedAsTheGridWritesItAndReadBack) {
    const struct {
        const char *address, *title, *description, *line;
    } cases[] = {
        {"http://a/", "A", "about", "http://a/|A|about"},
        {"http://a/", "A", "", "http://a/|A"},
        {"http://a/", "A", " \t", "http://a/|A"},  // a blank description is dropped
        {"http://a/", "", "", "http://a/|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinLink(c.address, c.title, c.description), c.line);
        EXPECT_TRUE(joinsTo(c.line, {c.address, c.title, c.description})) << c.line;
    }
    EXPECT_TRUE(joinsTo("http://a/|A|d", splitLink("http://a/|A|d")));
    EXPECT_FALSE(joinsTo("http://a/||A", splitLink("http://a/||A")));
}

TEST(LinkLine, LinksOfAnAddressGoInEverySectionWhenAgreed) {
    Catalogue cat;
    cat.append({"A", LinkLines(Lines{"https://a.example/|1", "https://b.example/|2",
                                     "HTTPS://A.EXAMPLE/|3", "https://a.example|4"})});
    cat.append({"B", LinkLines(Lines{"https://A.example/|5"})});
    EXPECT_TRUE(hasAddress("HTTPS://A.EXAMPLE/|x", "https://a.example/"));
    EXPECT_FALSE(hasAddress("https://a.example|x", "https://a.example/"));

    // Asked once per link; section B refused.
    std::vector<std::size_t> asked;
    EXPECT_EQ(removeAddress(cat, "https://a.example/",
                            [&asked](std::size_t s) {
                                asked.push_back(s);
                                return s == 0;
                            }),
              2u);
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 0, 1}));
    EXPECT_EQ(cat.at(0).links.toVector(), (Lines{"https://b.example/|2", "https://a.example|4"}));
    EXPECT_EQ(cat.at(1).links.toVector(), Lines{"https://A.example/|5"});

    EXPECT_EQ(removeAddress(cat, "https://a.example/"), 1u);
    EXPECT_TRUE(cat.at(1).links.empty());
    EXPECT_EQ(removeAddress(cat, "https://none.example/"), 0u);
}

}  // namespace
}  // namespace mirel
