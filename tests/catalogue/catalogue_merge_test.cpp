/*
 * Checks the three-way merge of catalogue files: base is the common starting point, ours and
 * theirs are the two changed sides. Inputs are written in a short notation that cat() expands to
 * file bytes, and results go back through merge::parseDoc into readable() rows or a sorted
 * linkSet(), so a failure shows sections and not raw bytes. The table of rules runs in both
 * directions. Separate tests cover byte-exact results, merging without a base, the counts in the
 * report, the stop on large removals, long runs of equal lines and the text of conflicts.
 */
#include "catalogue/merge/catalogue_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "catalogue/merge/merge_match.h"
#include "support/testutil.h"

namespace mirel {
namespace {

// A catalogue in the file's layout from "A: a|1, b; B|blue: c": sections split at ";",
// the entry text before the first ":", lines at ", ". "" is an empty file.
std::string cat(const std::string& shape) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < shape.size()) {
        // Sections split at "; " with its space, so the last one, which has none after it, runs to
        // the end of the shape.
        std::size_t end = shape.find("; ", at);
        if (end == std::string::npos) end = shape.size();
        const std::string sec = shape.substr(at, end - at);
        const std::size_t colon = sec.find(':');
        lines.push_back("[" + sec.substr(0, colon) + "]");
        // Skips the colon and the space after it. For "E: " that start is exactly the end of the
        // text, which substr allows, and rest is empty.
        std::string rest = colon + 1 < sec.size() ? sec.substr(colon + 2) : "";
        std::size_t p = 0;
        // For "a, b" p goes 0, 3, 6 and stops beyond the size of 4. The test for an empty rest
        // keeps "E: " from getting a blank line as if it were a link.
        while (!rest.empty() && p <= rest.size()) {
            std::size_t q = rest.find(", ", p);
            if (q == std::string::npos) q = rest.size();
            lines.push_back(rest.substr(p, q - p));
            p = q + 2;
        }
        // The blank line that ends a section in the saved layout; a header must not stand straight
        // after another, or it would be read as a link.
        lines.emplace_back();
        at = end + 2;
    }
    return test::crlf(lines);
}

// Sections of a result as "entry: line, line": what a failure shows.
std::vector<std::string> readable(const std::string& bytes) {
    const merge::Doc d = merge::parseDoc(bytes);
    std::vector<std::string> out;
    // Section 0 is the text before the first header. It has no entry, so it is shown as ">" and
    // left out when it holds no lines; the other sections get a row even when empty, so a lost
    // empty section shows up.
    for (std::size_t s = 0; s < d.secs.size(); ++s) {
        std::string row = s == 0 ? ">" : std::string(d.secs[s].entry) + ":";
        // A section owns the lines from first up to first + count. Blank ones are skipped, so
        // differences in spacing do not fail a comparison.
        for (std::uint32_t l = d.secs[s].first; l < d.secs[s].first + d.secs[s].count; ++l)
            if (!d.lines[l].empty()) row += " " + std::string(d.lines[l]);
        if (s > 0 || d.secs[s].count) out.push_back(row);
    }
    return out;
}

// Every link as section name + address, sorted: what both directions must agree on.
std::vector<std::string> linkSet(const std::string& bytes) {
    const merge::Doc d = merge::parseDoc(bytes);
    std::vector<std::string> out;
    for (std::size_t l = 0; l < d.lines.size(); ++l) {
        // Lines whose key has no address are left out, and titles are not part of the result: with
        // a conflict the two directions may rightly keep different titles.
        const merge::Key k = merge::keyOf(d.lines[l]);
        if (k.link)
            out.push_back(std::string(d.secs[d.secOf[l]].entry) + " " + std::string(k.text));
    }
    // Sorted because the order of links may depend on which side is ours. Doubled links stay in
    // the list, so a link merged twice is noticed.
    std::sort(out.begin(), out.end());
    return out;
}

// A row that names no conflicts expects none.
struct Case {
    const char* name;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* merged;
    std::size_t conflicts = 0;
};

// Two rows worth tracing. In TheirsReorderedOursAdded theirs gives the order c, b, a, and ours'
// new d goes behind c, the link it followed in ours: c, d, b, a. In RepeatedAddressesByPlace ours
// dropped "a|1" and theirs changed "a|2" to "a|2x"; the copies are told apart although the address
// is the same, so the deletion and the edit both hold and "a|2x" is left.
const Case kCases[] = {
    {"OursAddsALink", "A: a, b", "A: a, b, c", "A: a, b", "A: a, b, c"},
    {"TheirsAddsALinkAfterTheOneItFollows", "A: a, b", "A: a, b", "A: a, x, b", "A: a, x, b"},
    {"BothAddAfterOneLinkOursFirst", "A: a, b", "A: a, x, b", "A: a, y, b", "A: a, x, y, b"},
    {"TheSameLinkAddedOnBothSidesOnce", "A: a", "A: a, n|New", "A: a, n|New", "A: a, n|New"},
    {"OneSideDeletes", "A: a, b, c", "A: a, c", "A: a, b, c", "A: a, c"},
    {"BothDelete", "A: a, b", "A: a", "A: a", "A: a"},
    {"OneSideEditsTitleAndDescription", "A: a|old, b", "A: a|old, b", "A: a|new|desc, b",
     "A: a|new|desc, b"},
    {"TheSameEditOnBothSides", "A: a|old", "A: a|new", "A: a|new", "A: a|new"},
    {"AnEditBeatsADelete", "A: a|old, b", "A: b", "A: a|new, b", "A: a|new, b"},
    {"TwoEditsKeepOurs", "A: a|old", "A: a|mine", "A: a|yours", "A: a|mine", 1},
    {"AddedOnBothWithDifferentTitlesKeepsOurs", "A: a", "A: a, n|mine", "A: a, n|yours",
     "A: a, n|mine", 1},
    {"AMoveToAnotherSection", "A: a, b; B: c", "A: b; B: c, a", "A: a, b; B: c", "A: b; B: c, a"},
    {"AMoveCarriesTheOtherSidesEdit", "A: a|old, b; B: c", "A: b; B: c, a|old", "A: a|new, b; B: c",
     "A: b; B: c, a|new"},
    {"AMoveBeatsADelete", "A: a, b; B: c", "A: b; B: c, a", "A: b; B: c", "A: b; B: c, a"},
    {"MovesToDifferentSectionsKeepOurs", "A: a; B: b; C: c", "A: ; B: b, a; C: c",
     "A: ; B: b; C: c, a", "A: ; B: b, a; C: c", 1},
    {"TheirsReorderedOursAdded", "A: a, b, c", "A: a, b, c, d", "A: c, b, a", "A: c, d, b, a"},
    {"OursReorderWinsOverTheirs", "A: a, b, c", "A: b, a, c", "A: c, a, b", "A: b, a, c"},
    {"TheirsAddsASectionAfterTheOneItFollows", "A: a; B: b", "A: a; B: b", "A: a; N: n; B: b",
     "A: a; N: n; B: b"},
    {"TheirsReordersSections", "A: a; B: b; C: c", "A: a; B: b; C: c, d", "C: c; A: a; B: b",
     "C: c, d; A: a; B: b"},
    {"ASectionDeletedOnOneSide", "A: a; B: b, c", "A: a", "A: a; B: b, c", "A: a"},
    {"ASectionDeletedThatGotLinksKeepsThem", "A: a; B: b, c", "A: a", "A: a; B: b, c, d",
     "A: a; B: d"},
    {"ASectionDeletedWithAnEditedLinkKeepsIt", "A: a; B: b|old, c", "A: a", "A: a; B: b|new, c",
     "A: a; B: b|new"},
    {"ARenameKeepsTheOtherSidesAddition", "A: a, b", "X: a, b", "A: a, b, c", "X: a, b, c"},
    {"ARestyleIsARename", "A: a, b", "A: a, b, c", "A|blue: a, b", "A|blue: a, b, c"},
    {"TwoRenamesKeepOurs", "A: a, b", "X: a, b", "Y: a, b, c", "X: a, b, c", 1},
    {"TheSameNewSectionOnBothSidesOnce", "A: a", "A: a; N: x", "A: a; N: y", "A: a; N: x, y"},
    {"RepeatedAddressesByPlace", "A: a|1, a|2", "A: a|2", "A: a|1, a|2x", "A: a|2x"},
    {"LinesWithoutAddressByPlace", "A: a, |, b", "A: a, |, b, |", "A: a, b", "A: a, b, |"},
    {"AnEmptySectionKept", "A: a; E: ", "A: a; E: ", "A: a, b; E: ", "A: a, b; E: "},
};

class MergeCase : public ::testing::TestWithParam<Case> {};

TEST_P(MergeCase, MergesAndAgreesBothWays) {
    const Case& c = GetParam();
    // The merged bytes are compared as rows, so this table fixes content and order but not line
    // ends or blank lines.
    const MergeResult r = mergeCatalogues(cat(c.base), cat(c.ours), cat(c.theirs));
    EXPECT_EQ(readable(r.merged), readable(cat(c.merged)));
    EXPECT_EQ(r.report.conflicts.size(), c.conflicts);
    EXPECT_FALSE(r.report.stopped);
    // The same merge with the sides exchanged. The order may differ then: with x added by ours and
    // y by theirs after the same link, ours gives x, y and the exchange gives y, x.
    const MergeResult swapped = mergeCatalogues(cat(c.base), cat(c.theirs), cat(c.ours));
    if (c.conflicts == 0) {
        EXPECT_EQ(linkSet(swapped.merged), linkSet(r.merged));
    } else {
        // The other side's version wins then, but no link is lost or doubled.
        std::vector<std::string> a = linkSet(swapped.merged), b = linkSet(r.merged);
        // Only the number of links is compared, since a link moved to different sections ends up
        // under another section name in each direction.
        EXPECT_EQ(a.size(), b.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, MergeCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Merge, SideWithItselfOrTheBaseGivesThatSideByteForByte) {
    // Mixed line ends, no last line end, a header without its closing bracket, text
    // before the first header: nothing of it is rewritten.
    const std::string base = "pre\n[A]\r\na\rb\r\n\r\n[B\nc";
    const std::string other = "pre\r\n[A]\r\na|x\r\nb\r\n\r\n[B]\r\nc\r\nd\r\n";
    // A side equal to the base has changed nothing, so the other side is the result. The calls try
    // this with the unchanged side as ours, as theirs, and then with two equal sides, where base
    // plays no part in the bytes that come out.
    EXPECT_EQ(mergeCatalogues(base, base, other).merged, other);
    EXPECT_EQ(mergeCatalogues(base, other, base).merged, other);
    EXPECT_EQ(mergeCatalogues(base, other, other).merged, other);
    EXPECT_EQ(mergeCatalogues(other, base, base).merged, base);
    EXPECT_EQ(mergeCatalogues(base, base, base).merged, base);
}

TEST(Merge, TextBeforeTheFirstHeaderIsMerged) {
    const std::string base = test::crlf({"note", "[A]", "a", ""});
    // Each side changes a different place, ours the loose text and theirs section A, so both
    // changes must arrive without a conflict between them.
    const std::string ours = test::crlf({"note", "more", "[A]", "a", ""});
    const std::string theirs = test::crlf({"note", "[A]", "a", "b", ""});
    EXPECT_EQ(mergeCatalogues(base, ours, theirs).merged,
              test::crlf({"note", "more", "[A]", "a", "b", ""}));
}

TEST(Merge, WithoutABaseNothingIsDeleted) {
    MergeOptions noBase;
    // The first argument is real text on purpose: with haveBase false it must leave no trace in
    // the result.
    noBase.haveBase = false;
    const MergeResult r =
        mergeCatalogues("ignored", cat("A: a, b; C: x"), cat("A: b, c; B: d"), noBase);
    // Theirs' new section follows A there, after ours' own new one.
    EXPECT_EQ(readable(r.merged), readable(cat("A: a, b, c; C: x; B: d")));
    EXPECT_TRUE(r.report.unionFallback);
    // Link a is missing in theirs, and so is section C. Without a base that cannot be told from
    // "added by ours", so both stay.
    EXPECT_EQ(r.report.intoOurs.linksDeleted, 0u);
    // Links c and d come in from theirs; b is on both sides and is not counted.
    EXPECT_EQ(r.report.intoOurs.linksAdded, 2u);
}

TEST(Merge, ReportCountsWhatCameInAndWhatEachSideDid) {
    // The merged result is A with a, the new b, x, y and o, and N with n. intoOurs counts the way
    // from ours to this result, while byOurs and byTheirs count from the base to each side.
    const MergeResult r = mergeCatalogues(cat("A: a, b|old, c; B: d"), cat("A: a, b|old, c, o"),
                                          cat("A: a, b|new, x, y; B: d; N: n"));
    EXPECT_EQ(r.report.intoOurs.linksAdded, 3u);     // x, y, n
    EXPECT_EQ(r.report.intoOurs.linksDeleted, 1u);   // c
    EXPECT_EQ(r.report.intoOurs.linksEdited, 1u);    // b
    EXPECT_EQ(r.report.intoOurs.sectionsAdded, 1u);  // N (B: ours deleted it, untouched there)
    EXPECT_EQ(r.report.byTheirs.linksAdded, 3u);
    EXPECT_EQ(r.report.byOurs.sectionsDeleted, 1u);
    // Counts of zero are left out of the text, and a count of one takes the singular, as in "1
    // section added".
    EXPECT_EQ(summarizeMerge(r.report.intoOurs),
              "3 links added, 1 deleted, 1 changed, 1 section added");
    // Ours before the merge: a, b, c and o.
    EXPECT_EQ(r.report.oursLinks, 4u);
}

// Both limits must be exceeded, not just reached. 40 links with 32 kept lose 8, which is exactly a
// fifth, and pass; with 31 kept they lose 9 and stop.
TEST(Merge, TheBrakeStopsALargeRemovalWithoutAYes) {
    struct Row {
        std::size_t links, theirsKeeps;
        bool stopped;
    };
    // More than a fifth and more than five: 10 of 20 stops, 5 of 10 does not (five),
    // 6 of 40 does not (a fifth is eight).
    for (const Row& row : {Row{20, 10, true}, Row{10, 5, false}, Row{40, 34, false},
                           Row{40, 32, false}, Row{40, 31, true}}) {
        // Theirs keeps the first theirsKeeps links and ours equals the base, so the merge removes
        // exactly links - theirsKeeps of them.
        std::string all = "A: ", kept = "A: ";
        for (std::size_t i = 0; i < row.links; ++i) {
            all += (i ? ", l" : "l") + std::to_string(i);
            if (i < row.theirsKeeps) kept += (i ? ", l" : "l") + std::to_string(i);
        }
        const MergeResult r = mergeCatalogues(cat(all), cat(all), cat(kept));
        EXPECT_EQ(r.report.stopped, row.stopped) << row.links << " " << row.theirsKeeps;
        EXPECT_EQ(r.merged, cat(kept));  // the result is there to apply after a yes
        MergeOptions yes;
        // The yes lifts the stop for the same input.
        yes.allowLargeRemoval = true;
        EXPECT_FALSE(mergeCatalogues(cat(all), cat(all), cat(kept), yes).report.stopped);
    }
}

TEST(Merge, AHundredThousandEqualLinesAreMatchedOneByOne) {
    // Lines without an address repeated in one section, changed at both ends on both
    // sides, and all added anew without a base: each is matched once, not against all.
    std::vector<std::string> base = {"[A]", "first"}, ours = {"[A]", "mine"},
                             theirs = {"[A]", "yours"};
    // These lines have no address to tell them apart, so a search that compared each with all the
    // others would take about ten thousand million steps.
    for (int i = 0; i < 100000; ++i) {
        base.push_back("|");
        ours.push_back("|");
        theirs.push_back("|");
    }
    base.push_back("last");
    ours.push_back("mine too");
    theirs.push_back("yours too");
    const MergeResult r = mergeCatalogues(test::crlf(base), test::crlf(ours), test::crlf(theirs));
    // No other line holds a "|", so the count is the number of these lines. They must be paired up
    // and kept once, neither lost nor doubled to 200000.
    EXPECT_EQ(std::count(r.merged.begin(), r.merged.end(), '|'), 100000);
    MergeOptions none;
    none.haveBase = false;
    // Here there is no base to pair them through, so the lines of ours and theirs have to be
    // matched with each other directly.
    const MergeResult u = mergeCatalogues({}, test::crlf(ours), test::crlf(theirs), none);
    EXPECT_EQ(std::count(u.merged.begin(), u.merged.end(), '|'), 100000);
}

TEST(Merge, ConflictsNameTheSectionAndBothVersions) {
    // Both sides changed the same title from "old", each in its own way, which is the plain case
    // of an Edit conflict.
    const MergeResult r = mergeCatalogues(cat("A: a|old"), cat("A: a|mine"), cat("A: a|yours"));
    ASSERT_EQ(r.report.conflicts.size(), 1u);
    const MergeConflict& c = r.report.conflicts[0];
    EXPECT_EQ(c.kind, MergeConflict::Kind::Edit);
    EXPECT_EQ(c.section, "A");
    EXPECT_EQ(c.ours, "a|mine");
    // Whole lines are reported, address and title, so the version that lost can still be put back
    // by hand.
    EXPECT_EQ(c.theirs, "a|yours");
    const std::vector<std::string> text = describeMerge(r.report, "main (conflicted copy).tex");
    ASSERT_EQ(text.size(), 2u);
    // Theirs' line is not in the merged file, so the description has to show it.
    EXPECT_NE(text[1].find("a|yours"), std::string::npos);
}

}  // namespace
}  // namespace mirel
