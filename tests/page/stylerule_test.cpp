#include <gtest/gtest.h>

#include <functional>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "page/stylerule.h"
#include "platform/error.h"
#include "support/testutil.h"

namespace mirel {
namespace {

struct RuleCase {
    const char* what;
    std::function<void(StyleFields&)> fill;
    const char* body;
};

TEST(RuleBody, ComposesInTheDialogsOrder) {
    // clang-format off
    const RuleCase cases[] = {
        {"all empty", [](StyleFields&) {}, "{}"},
        {"only spaces write nothing", [](StyleFields& f) { f.ff = "   "; f.m1 = " "; }, "{}"},
        {"value trimmed, inner spaces kept",
         [](StyleFields& f) { f.ff = "  Arial, Helvetica, sans-serif "; },
         "{font-family:Arial, Helvetica, sans-serif; }"},
        {"both font sizes", [](StyleFields& f) { f.fz = "large"; f.fz1 = 14; },
         "{font-size:large; font-size:14; }"},
        {"second font size alone", [](StyleFields& f) { f.fz1 = 1000; }, "{font-size:1000; }"},
        {"underline and overline", [](StyleFields& f) {
             f.decoration[1] = f.decoration[2] = true;
             f.va = "top";
         },
         "{text-decoration: underline  overline ;vertical-align:top; }"},
        {"strike writes line-through", [](StyleFields& f) { f.decoration[3] = true; },
         "{text-decoration: line-through ;}"},
        {"all five decorations", [](StyleFields& f) { f.decoration.fill(true); },
         "{text-decoration: none  underline  overline  line-through  blink ;}"},
        {"example line", [](StyleFields& f) {
             f.ff = "Arial, Helvetica, sans-serif";
             f.decoration[1] = true;
             f.color = "#FF0000";
         },
         "{font-family:Arial, Helvetica, sans-serif; text-decoration: underline ;color:#FF0000; }"},
        {"one border colour", [](StyleFields& f) { f.b31 = "#00FF00"; },
         "{border-color:black #00FF00 black black; }"},
        {"border colours top right bottom left", [](StyleFields& f) {
             f.b11 = "red"; f.b21 = "green"; f.b31 = "blue"; f.b41 = "gray";
         },
         "{border-color:red blue gray green; }"},
        {"border colour of spaces is empty", [](StyleFields& f) { f.b11 = "  "; }, "{}"},
        {"border widths and style before colours", [](StyleFields& f) {
             f.b41 = "red"; f.b4 = "1px"; f.b1 = "2px"; f.bs = "solid";
         },
         "{border-top-width:2px; border-bottom-width:1px; border-style:solid; "
         "border-color:black black red black; }"},
        {"every field", [](StyleFields& f) {
             f.ff = "a"; f.fs = "italic"; f.fw = "bold"; f.fz = "small"; f.fz1 = 9;
             f.decoration[0] = true;
             f.va = "sub"; f.ta = "left"; f.tt = "none"; f.ls = "1px"; f.color = "#000000";
             f.bgcolor = "#FFFFFF"; f.bgimage = "url(x.png)"; f.width = "10%"; f.height = "5em";
             f.b1 = "1"; f.b2 = "2"; f.b3 = "3"; f.b4 = "4"; f.bs = "dotted"; f.b21 = "blue";
             f.m1 = "m1"; f.m2 = "m2"; f.m3 = "m3"; f.m4 = "m4";
             f.p1 = "p1"; f.p2 = "p2"; f.p3 = "p3"; f.p4 = "p4";
         },
         "{font-family:a; font-style:italic; font-weight:bold; font-size:small; font-size:9; "
         "text-decoration: none ;vertical-align:sub; text-align:left; text-transform:none; "
         "letter-spacing:1px; color:#000000; background-color:#FFFFFF; "
         "background-image:url(x.png); width:10%; height:5em; border-top-width:1; "
         "border-left-width:2; border-right-width:3; border-bottom-width:4; "
         "border-style:dotted; border-color:black black black blue; margin-top:m1; "
         "margin-left:m2; margin-right:m3; margin-bottom:m4; padding-top:p1; "
         "padding-left:p2; padding-right:p3; padding-bottom:p4; }"},
    };
    // clang-format on
    for (const RuleCase& c : cases) {
        StyleFields f;
        c.fill(f);
        EXPECT_EQ(composeRuleBody(f), c.body) << c.what;
    }
}

TEST(ColourCode, OpensOnTheReorderedDigits) {
    struct Case {
        const char* code;
        int r, g, b;
    };
    const Case cases[] = {
        {"#FF0000", 255, 0, 0},
        {"#00ff00", 0, 255, 0},
        {"#0000FF", 0, 0, 255},
        {"#123456", 0x12, 0x34, 0x56},
        {"#F00", 255, 0, 0},  // CSS shorthand
        {"#3a7", 0x33, 0xAA, 0x77},
        {"#3A", 0x3A, 0, 0},
        {"#1", 1, 0, 0},
        {"#12345", 0x12, 0x34, 5},
        {"#12345678", 0x12, 0x34, 0x56},  // only characters 2 to 7 count
    };
    for (const Case& c : cases) {
        const Rgb rgb = colourFromCode(c.code);
        EXPECT_EQ(rgb.r, c.r) << c.code;
        EXPECT_EQ(rgb.g, c.g) << c.code;
        EXPECT_EQ(rgb.b, c.b) << c.code;
    }
}

TEST(ColourCode, RefusesWhatIsNoNumber) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"#", "'$' is not a valid integer value"},
        {"#red", "'$dre' is not a valid integer value"},
        {"#12 456", "'$56 412' is not a valid integer value"},
        {"#GG0000", "'$0000GG' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        try {
            colourFromCode(c.code);
            ADD_FAILURE() << c.code << " was accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.code;
        }
    }
}

TEST(ColourCode, BackToTextInUpperCase) {
    EXPECT_EQ(codeFromColour({255, 0, 0}), "#FF0000");
    EXPECT_EQ(codeFromColour({0x0a, 0xbc, 0x01}), "#0ABC01");
    const Rgb round = colourFromCode(codeFromColour({1, 2, 3}));
    EXPECT_EQ(round.r * 65536 + round.g * 256 + round.b, 0x010203);
}

class IndividualStyle : public ::testing::Test {
protected:
    test::TempDir dir;
    CatalogueDocument doc{dir.path()};

    void SetUp() override {
        for (const char* e : {"News|old|extra", "Plain", "Mail|mail"})
            doc.catalogue().append({e, {"http://a|A|"}});
        doc.RazdelToMain();
    }
};

TEST_F(IndividualStyle, EntryTextIsTheShownNameABarAndTheStyle) {
    struct Case {
        int index;
        const char* style;
        const char* entry;
    };
    const Case cases[] = {
        {0, "news", "News|news"},              // a third field is dropped
        {1, "", "Plain|"},                     // empty style keeps the bar
        {2, " big news ", "Mail| big news "},  // untrimmed
    };
    for (const Case& c : cases) {
        setIndividualStyle(doc, c.index, c.style);
        const auto i = static_cast<std::size_t>(c.index);
        EXPECT_EQ(doc.sections().at(i).entry, c.entry);
        EXPECT_EQ(doc.styleNames()[i], c.style);
        EXPECT_EQ(individualStyle(doc, c.index), c.style);
        EXPECT_EQ(doc.sections().at(i).links.size(), 1u) << "links kept";
    }
}

TEST_F(IndividualStyle, TheShownNameIsUsedNotTheOldEntry) {
    doc.setSectionName(1, "Renamed");
    setIndividualStyle(doc, 1, "x");
    EXPECT_EQ(doc.sections().at(1).entry, "Renamed|x");
}

TEST_F(IndividualStyle, NoSectionIsAListIndexError) {
    for (int index : {-1, 3}) {
        const std::string message = "List index out of bounds (" + std::to_string(index) + ")";
        try {
            individualStyle(doc, index);
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), message);
        }
        try {
            setIndividualStyle(doc, index, "x");
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    EXPECT_EQ(doc.sections().at(0).entry, "News|old|extra");
    EXPECT_EQ(doc.styleNames()[0], "old");
}

}  // namespace
}  // namespace mirel
