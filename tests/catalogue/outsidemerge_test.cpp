// Another writer's version of the catalogue: the file changed under the document, and
// the conflict copies sync clients leave beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "catalogue/merge/conflictcopies.h"
#include "catalogue/merge/mergebase.h"
#include "platform/error.h"
#include "support/catalogueflat.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;
using test::crlf;
using test::exists;
using test::readBytes;
using test::writeBytes;

// Replaces a file as a sync client does: a new file renamed over it.
void replaceFromOutside(const std::string& path, const std::string& bytes) {
    writeBytes(path + ".incoming", bytes);
    ASSERT_EQ(::rename((path + ".incoming").c_str(), path.c_str()), 0);
}

void addLink(CatalogueDocument& doc, std::size_t section, const std::string& line) {
    LinkLines links = doc.sections().at(section).links;
    links.push_back(line);
    doc.catalogue().setLinks(section, std::move(links));
}

TEST(OutsideChange, SaveMergesTheFileChangedUnderTheDocument) {
    test::TempDir dir;
    writeBytes(dir / "main.tex", crlf({"[A]", "a|1", "b|2", ""}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    addLink(doc, 0, "mine|Mine");
    // Another machine deleted b and added a section.
    replaceFromOutside(dir / "main.tex", crlf({"[A]", "a|1", "", "[B]", "theirs|T", ""}));
    std::vector<MergeOutcome> heard;
    MergeHooks hooks;
    hooks.merged = [&heard](const MergeOutcome& o) { heard.push_back(o); };
    doc.setMergeHooks(hooks);
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex"),
              crlf({"[A]", "a|1", "mine|Mine", "", "[B]", "theirs|T", ""}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].report.intoOurs.linksAdded, 1u);
    EXPECT_EQ(heard[0].report.intoOurs.linksDeleted, 1u);
    // Its own save is no outside change.
    EXPECT_FALSE(doc.changedOnDisk());
    doc.SaveMain();
    EXPECT_EQ(heard.size(), 1u);
}

TEST(OutsideChange, AChangeRightAfterALargeReadMergesFromTheBytesRead) {
    // A file large enough that its hash is taken on a thread beside the parse: the
    // version kept for the merge is still the one read, so the line the other writer
    // removed stays removed, and both sides' new lines are there.
    test::TempDir dir;
    Lines lines = {"[A]", "gone|Removed outside"};
    const std::string filler(90, 'x');
    for (int i = 0; i < 60000; ++i) lines.push_back("l" + std::to_string(i) + "|" + filler);
    lines.emplace_back();
    writeBytes(dir / "main.tex", crlf(lines));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    Lines theirs = lines;
    theirs.erase(theirs.begin() + 1);
    theirs.insert(theirs.end() - 1, "theirs|T");
    replaceFromOutside(dir / "main.tex", crlf(theirs));
    addLink(doc, 0, "mine|Mine");
    doc.SaveMain();
    Lines want = theirs;
    want.insert(want.end() - 2, "mine|Mine");  // ours first where both added at one place
    // Compared whole, told by its few lines that are not filler.
    const std::string saved = readBytes(dir / "main.tex");
    EXPECT_TRUE(saved == crlf(want))
        << saved.substr(0, 200) << " ... " << saved.substr(saved.size() - 60);
}

TEST(OutsideChange, ALargeRemovalIsNotMergedWithoutAYesAndNothingIsWritten) {
    test::TempDir dir;
    Lines many = {"[A]"};
    for (int i = 0; i < 10; ++i) many.push_back("l" + std::to_string(i));
    many.emplace_back();
    writeBytes(dir / "main.tex", crlf(many));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    addLink(doc, 0, "mine");
    const std::string truncated = crlf({"[A]", "l0", ""});
    replaceFromOutside(dir / "main.tex", truncated);
    bool asked = false;
    MergeHooks hooks;
    hooks.confirmRemoval = [&asked](const MergeOutcome&) { return asked = true, false; };
    doc.setMergeHooks(hooks);
    EXPECT_THROW(doc.SaveMain(), Error);
    EXPECT_TRUE(asked);
    EXPECT_EQ(readBytes(dir / "main.tex"), truncated);
    EXPECT_EQ(doc.sections().at(0).links.size(), 11u);  // nothing of ours went
    hooks.confirmRemoval = [](const MergeOutcome&) { return true; };
    doc.setMergeHooks(hooks);
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[A]", "l0", "mine", ""}));
}

TEST(OutsideChange, WithoutAKeptVersionTheMergeKeepsBothSides) {
    test::TempDir dir;
    writeBytes(dir / "main.tex", crlf({"[A]", "a", "b", ""}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    test::run("rm -rf '" + MergeBase(doc.filePath()).folder() + "'");
    replaceFromOutside(dir / "main.tex", crlf({"[A]", "a", "c", ""}));
    doc.SaveMain();
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[A]", "a", "b", "c", ""}));
}

TEST(MergeBase, TwoProgramFoldersNeverShareAFolder) {
    test::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "a b").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir / "a%20b").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir / "a_b").c_str(), 0700), 0);
    const std::string one = baseFolderKey(dir / "a b/");
    EXPECT_NE(one, baseFolderKey(dir / "a%20b/"));
    EXPECT_NE(one, baseFolderKey(dir / "a_b/"));
    EXPECT_EQ(one.find('/'), std::string::npos);
    const std::string deep = dir.path() + std::string(150, 'x') + "/" + std::string(150, 'y');
    const std::string other = dir.path() + std::string(150, 'x') + "/" + std::string(150, 'z');
    EXPECT_LE(baseFolderKey(deep).size(), 255u);
    EXPECT_NE(baseFolderKey(deep), baseFolderKey(other));
}

TEST(ConflictCopies, EachClientsNamingIsKnownAndLookalikesAreNot) {
    struct Row {
        const char* name;
        bool copy;
    };
    for (const Row& r : {
             Row{"main.sync-conflict-20270104-101500-ABCDEFG.tex", true},
             Row{"main.sync-conflict-20270104-101500.tex", true},
             Row{"Main.sync-conflict-20270104-101500-ABCDEFG.TEX", true},
             Row{"main (conflicted copy).tex", true},
             Row{"main (Anna's conflicted copy 2027-01-04).tex", true},
             Row{"main (conflicted copy 2027-01-04 101500).tex", true},
             Row{"main_conflict-20270104-101500.tex", true},
             Row{"main-laptop.tex", true},
             Row{"main-LAPTOP-2.tex", true},
             Row{"main.tex", false},
             Row{"main-desktop.tex", false},  // another machine's name: a file of the user's
             Row{"main (copy).tex", false},
             Row{"main.sync-conflict-2027-101500.tex", false},
             Row{"other.sync-conflict-20270104-101500-ABCDEFG.tex", false},
             Row{"main.sync-conflict-20270104-101500-ABCDEFG.tex.bak", false},
         })
        EXPECT_EQ(isConflictCopyName(r.name, "main.tex", "laptop"), r.copy) << r.name;
}

TEST(ConflictCopies, EveryCopyIsMergedAndMovedAsideAtTheSave) {
    test::TempDir dir;
    writeBytes(dir / "main.tex", crlf({"[A]", "a", "b", ""}));
    CatalogueDocument doc(dir.path());
    doc.LoadRazdels();
    // Two machines each deleted b and added a link of their own while apart.
    writeBytes(dir / "main.sync-conflict-20270104-101500-ABCDEFG.tex", crlf({"[A]", "a", "s", ""}));
    writeBytes(dir / "main (conflicted copy).tex", crlf({"[A]", "a", "b", "d", ""}));
    writeBytes(dir / "main (conflicted copy 2027-01-04 101500).tex",
               crlf({"[A]", "a", "b", "n", ""}));
    writeBytes(dir / ("main-" + thisHostName() + ".tex"), crlf({"[A]", "a", "b", "o", ""}));
    writeBytes(dir / "main_conflict-20270104-101500.tex",
               crlf({"[A]", "a", "b", "", "[B]", "x", ""}));
    // Named like a copy, but no catalogue.
    writeBytes(dir / "main (Bob's conflicted copy).tex", std::string("\x89PNG\0\0", 6));
    std::vector<MergeOutcome> heard;
    MergeHooks hooks;
    hooks.merged = [&heard](const MergeOutcome& o) { heard.push_back(o); };
    doc.setMergeHooks(hooks);
    doc.SaveMain();
    EXPECT_EQ(test::flat(doc), (Lines{"[A]", "a", "n", "d", "o", "s", "[B]", "x"}));
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_TRUE(exists(dir / "main (Bob's conflicted copy).tex"));
    EXPECT_EQ(
        test::listNames(dir / "merged"),
        (Lines{"main (conflicted copy 2027-01-04 101500).tex", "main (conflicted copy).tex",
               "main-" + thisHostName() + ".tex", "main.sync-conflict-20270104-101500-ABCDEFG.tex",
               "main_conflict-20270104-101500.tex"}));
    // The unreadable one is named once, not at every save.
    doc.SaveMain();
    EXPECT_EQ(heard.size(), 6u);
}

}  // namespace
}  // namespace mirel
