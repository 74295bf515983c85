// mirel -merge, by hand and as git's merge driver.
#include <gtest/gtest.h>

#include "app/program.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using test::crlf;
using test::readBytes;
using test::writeBytes;

struct MergeFolder {
    test::ProgramFolder program;
    test::TempDir work;
    std::string base = work / "base.tex", ours = work / "ours.tex", theirs = work / "theirs.tex";
    void write(const std::vector<std::string>& b, const std::vector<std::string>& o,
               const std::vector<std::string>& t) {
        writeBytes(base, crlf(b));
        writeBytes(ours, crlf(o));
        writeBytes(theirs, crlf(t));
    }
    int merge(const std::string& extra, std::string* out) const {
        return program.run("-merge '" + base + "' '" + ours + "' '" + theirs + "' " + extra, out);
    }
};

TEST(MergeCommand, WritesTheMergeOverOursAndSaysWhatCameIn) {
    MergeFolder f;
    f.write({"[A]", "a", "b", ""}, {"[A]", "a", "b", "o", ""}, {"[A]", "a", "t", ""});
    std::string out;
    EXPECT_EQ(f.merge("", &out), 0) << out;
    EXPECT_EQ(readBytes(f.ours), crlf({"[A]", "a", "o", "t", ""}));
    EXPECT_NE(out.find("1 link added, 1 deleted"), std::string::npos) << out;
    EXPECT_FALSE(test::exists(f.ours + ".conflicts"));
}

TEST(MergeCommand, ConflictsExitThreeAndGoToTheRecordBesidePath) {
    MergeFolder f;
    f.write({"[A]", "a|old", ""}, {"[A]", "a|mine", ""}, {"[A]", "a|yours", ""});
    std::string out;
    EXPECT_EQ(f.merge("'" + f.work / "main.tex" + "'", &out), 3) << out;
    EXPECT_EQ(readBytes(f.ours), crlf({"[A]", "a|mine", ""}));
    const std::string record = readBytes(f.work / "main.tex.conflicts");
    EXPECT_NE(record.find("not taken: a|yours"), std::string::npos) << record;
    EXPECT_NE(out.find("a|yours"), std::string::npos) << out;
}

TEST(MergeCommand, ALargeRemovalNeedsYes) {
    MergeFolder f;
    std::vector<std::string> many = {"[A]"};
    for (int i = 0; i < 10; ++i) many.push_back("l" + std::to_string(i));
    many.emplace_back();
    f.write(many, many, {"[A]", "l0", ""});
    std::string out;
    EXPECT_EQ(f.merge("", &out), 1) << out;
    EXPECT_EQ(readBytes(f.ours), crlf(many));
    EXPECT_NE(out.find("-yes"), std::string::npos) << out;
    EXPECT_EQ(f.merge("-yes", &out), 0) << out;
    EXPECT_EQ(readBytes(f.ours), crlf({"[A]", "l0", ""}));
}

TEST(MergeCommand, OursThatIsTheCatalogueKeepsItsBackup) {
    MergeFolder f;
    const std::string catalogue = f.program.dir / "main.tex";
    f.write({"[A]", "a", ""}, {}, {"[A]", "a", "t", ""});
    writeBytes(catalogue, crlf({"[A]", "a", "o", ""}));
    std::string out;
    EXPECT_EQ(f.program.run("-merge '" + f.base + "' '" + catalogue + "' '" + f.theirs + "'", &out),
              0)
        << out;
    EXPECT_EQ(readBytes(catalogue), crlf({"[A]", "a", "o", "t", ""}));
    EXPECT_EQ(readBytes(catalogue + ".bak"), crlf({"[A]", "a", "o", ""}));
}

TEST(MergeCommand, ACommandThatChangesTheCatalogueMergesConflictCopiesFirst) {
    test::ProgramFolder p;
    const std::string catalogue = p.dir / "main.tex";
    writeBytes(catalogue, crlf({"[News]", "a|A", ""}));
    std::string out;
    ASSERT_EQ(p.run("-export-text '" + p.dir / "seen.tex" + "'", &out), 0) << out;  // read once
    // The other machine's version, left by Syncthing: it deleted a and added two links.
    writeBytes(p.dir / "main.sync-conflict-20270104-101500-ABCDEFG.tex",
               crlf({"[News]", "s|S", "t|T", ""}));
    EXPECT_EQ(p.run("-add-link http://new.example/ New -section News", &out), 0) << out;
    EXPECT_NE(out.find("Merged " + p.dir / "main.sync-conflict-20270104-101500-ABCDEFG.tex" +
                       ": 2 links added, 1 deleted"),
              std::string::npos)
        << out;
    EXPECT_EQ(readBytes(catalogue), crlf({"[News]", "http://new.example/|New", "s|S", "t|T", ""}));
    EXPECT_TRUE(test::exists(p.dir / "merged/main.sync-conflict-20270104-101500-ABCDEFG.tex"));
    EXPECT_FALSE(test::exists(p.dir / "main.sync-conflict-20270104-101500-ABCDEFG.tex"));
}

TEST(MergeCommand, GitPullMergesTheCatalogueWithTheDriver) {
    MergeFolder f;
    const std::string repo = f.work / "repo", clone = f.work / "clone";
    const std::string git =
        "git -c user.name=T -c user.email=t@example.org -c init.defaultBranch=main ";
    const std::string driver = "'" + f.program.exe + " -merge %O %A %B %P'";
    auto sh = [](const std::string& cmd) {
        std::string out;
        const int status = test::run(cmd + " 2>&1", &out);
        EXPECT_EQ(status, 0) << cmd << "\n" << out;
        return out;
    };
    sh("mkdir '" + repo + "' && cd '" + repo + "' && " + git +
       "init -q && echo 'main.tex merge=mirel' > .gitattributes");
    writeBytes(repo + "/main.tex", crlf({"[A]", "a", "b", "", "[B]", "c", ""}));
    sh("cd '" + repo + "' && " + git + "add -A && " + git + "commit -qm base");
    sh(git + "clone -q '" + repo + "' '" + clone + "'");
    // Both add a link after b and each deletes another: git's own merge would conflict.
    writeBytes(repo + "/main.tex", crlf({"[A]", "a", "b", "x", "", "[B]", ""}));
    sh("cd '" + repo + "' && " + git + "commit -qam there");
    writeBytes(clone + "/main.tex", crlf({"[A]", "b", "y", "", "[B]", "c", ""}));
    sh("cd '" + clone + "' && " + git + "commit -qam here && " + git +
       "config merge.mirel.driver " + driver + " && " + git + "pull -q --no-rebase --no-edit");
    EXPECT_EQ(readBytes(clone + "/main.tex"), crlf({"[A]", "b", "y", "x", "", "[B]", ""}));
}

}  // namespace
}  // namespace mirel
