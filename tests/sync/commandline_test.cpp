// The sync's commands as a user runs them: the program in its own folders, a bare
// remote between them.
#include <future>

#include "platform/files/textfile.h"
#include "support/gitworld.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

const Lines kNews = {"[News]", "http://a.example/|A", "http://b.example/|B"};

std::vector<std::string> linesOf(const std::string& text) { return splitLines(text); }

class CommandLineSync : public ::testing::Test {
protected:
    GitWorld w;
    std::string remote = w.bareRemote();
    std::string out;

    std::string head(const std::string& folder, const char* format = "%s") {
        std::string s;
        w.git(folder, std::string("log -1 --format=") + format, &s);
        return linesOf(s).empty() ? "" : linesOf(s).front();
    }
};

TEST_F(CommandLineSync, TwoFoldersInitSyncAndThePageFollows) {
    const std::string a = w.programFolder("A", kNews);
    // The settings stay on the machine: a page path of its own.
    writeBytes(a + "mirel.ini", crlf({"[Main]", "File=" + a + "links.htm"}));
    ASSERT_EQ(w.mirel(a, "-sync-init " + remote, &out), 0) << out;
    EXPECT_EQ(out, "The program folder " + a + " is now a git repository\nThe remote " + remote +
                       " was empty: it now holds this folder's links\n");
    std::string tracked;
    w.git(a, "ls-files", &tracked);
    EXPECT_EQ(tracked, ".gitattributes\n.gitignore\nmain.tex\n");
    std::string driver;
    w.git(a, "config merge.mirel.driver", &driver);
    EXPECT_EQ(driver, "'" + a + "mirel' -merge %O %A %B %P\n");

    const std::string b = w.programFolder("B");
    writeBytes(b + "mirel.ini", crlf({"[Main]", "File=" + b + "links.htm"}));
    ASSERT_EQ(w.mirel(b, "-sync-init " + remote, &out), 0) << out;
    EXPECT_EQ(readBytes(b + "main.tex"), catalogueBytes(kNews));

    // Every save is a commit that says what it changed.
    ASSERT_EQ(w.mirel(a, "-add-link http://x.example/ X -section News", &out), 0) << out;
    EXPECT_EQ(head(a), "1 link added to News");
    ASSERT_EQ(w.mirel(a, "-sync", &out), 0) << out;
    EXPECT_EQ(out, "Synced with " + remote + ": nothing came in; 1 versions went out\n");

    ASSERT_EQ(w.mirel(b, "-sync", &out), 0) << out;
    EXPECT_EQ(out, "Synced with " + remote + ": 1 link added\n");
    EXPECT_EQ(readBytes(b + "main.tex"), readBytes(a + "main.tex"));
    // The page was written again with the link that came in.
    ASSERT_TRUE(exists(b + "links.htm"));
    EXPECT_NE(readBytes(b + "links.htm").find("http://x.example/"), std::string::npos);
    // The settings, the locks, the backup, the page and the program stay on the machine.
    for (const char* kept : {"mirel.ini", ".mirel.lock", "main.tex.bak", "links.htm", "mirel"})
        EXPECT_TRUE(exists(b + kept)) << kept;
    w.git(b, "ls-files", &tracked);
    EXPECT_EQ(tracked, ".gitattributes\n.gitignore\nmain.tex\n");
}

TEST_F(CommandLineSync, AUsersOwnGitPullMergesTheCatalogueWithMirel) {
    const std::string a = w.programFolder("A", kNews);
    const std::string b = w.programFolder("B");
    ASSERT_EQ(w.mirel(a, "-sync-init " + remote, &out), 0) << out;
    ASSERT_EQ(w.mirel(b, "-sync-init " + remote, &out), 0) << out;
    ASSERT_EQ(w.mirel(a, "-add-link http://x.example/ X -section News", &out), 0) << out;
    ASSERT_EQ(w.mirel(a, "-sync", &out), 0) << out;
    // The same line edited in both would conflict for git's own merge of text.
    ASSERT_EQ(w.mirel(b, "-add-link http://y.example/ Y -section News", &out), 0) << out;
    ASSERT_EQ(w.git(b, "-c user.name=u -c user.email=u@u pull -q --no-rebase --no-edit", &out), 0)
        << out;
    EXPECT_EQ(readBytes(b + "main.tex"),
              catalogueBytes({"[News]", "http://a.example/|A", "http://b.example/|B",
                              "http://y.example/|Y", "http://x.example/|X"}));
}

TEST_F(CommandLineSync, HistoryListsVersionsAndARestoreIsUndoneByAnother) {
    const std::string a = w.programFolder("A", kNews);
    ASSERT_EQ(w.mirel(a, "-sync-init", &out), 0) << out;
    ASSERT_EQ(w.mirel(a, "-add-link http://x.example/ X -section News", &out), 0) << out;
    writeBytes(a + "main.tex",
               catalogueBytes({"[News]", "http://a.example/|A", "http://x.example/|X", "[Tools]",
                               "http://t.example/|T"}));
    ASSERT_EQ(w.mirel(a, "-del-link http://x.example/", &out), 0) << out;

    ASSERT_EQ(w.mirel(a, "-history", &out), 0) << out;
    const Lines all = linesOf(out);
    ASSERT_EQ(all.size(), 3u) << out;
    // id, date, machine, message
    std::vector<Lines> fields;
    for (const std::string& l : all) {
        Lines f;
        std::size_t at = 0;
        for (std::size_t tab; (tab = l.find('\t', at)) != std::string::npos; at = tab + 1)
            f.push_back(l.substr(at, tab - at));
        f.push_back(l.substr(at));
        ASSERT_EQ(f.size(), 4u) << l;
        fields.push_back(f);
    }
    // The file edited by hand was recorded before the next command's save.
    EXPECT_EQ(fields[0][3], "1 link deleted from News");
    EXPECT_EQ(fields[1][3], "1 link added to News");
    EXPECT_EQ(fields[2][3], "History begun on " + fields[2][2]);
    EXPECT_EQ(head(a, "%h"), fields[0][0]);

    ASSERT_EQ(w.mirel(a, "-history -section tools", &out), 0) << out;
    EXPECT_EQ(linesOf(out).size(), 1u) << out;  // the hand edit's version, recorded with the delete

    const std::string before = readBytes(a + "main.tex");
    ASSERT_EQ(w.mirel(a, "-restore " + fields[2][0], &out), 0) << out;
    EXPECT_TRUE(out.starts_with("Restored the version " + fields[2][0] + " of ")) << out;
    EXPECT_EQ(readBytes(a + "main.tex"), catalogueBytes(kNews));
    EXPECT_EQ(readBytes(a + "main.tex.bak"), before);
    EXPECT_TRUE(head(a).starts_with("Restored the version " + fields[2][0] + " of ")) << head(a);
    // The restore is a version of its own: restoring the one before undoes it.
    ASSERT_EQ(w.mirel(a, "-restore HEAD~1", &out), 0) << out;
    EXPECT_EQ(readBytes(a + "main.tex"), before);
    ASSERT_EQ(w.mirel(a, "-history", &out), 0) << out;
    EXPECT_EQ(linesOf(out).size(), 5u) << out;

    EXPECT_EQ(w.mirel(a, "-restore nosuchversion", &out), 1);
    EXPECT_EQ(out, "There is no version nosuchversion in " + a + "\n");
    EXPECT_EQ(readBytes(a + "main.tex"), before);
}

TEST_F(CommandLineSync, ASyncThatWouldRemoveMostLinksWaitsForYes) {
    Lines many = {"[News]"};
    for (int i = 0; i < 12; ++i) many.push_back("http://n" + std::to_string(i) + ".example/|N");
    const std::string a = w.programFolder("A", many);
    const std::string b = w.programFolder("B");
    ASSERT_EQ(w.mirel(a, "-sync-init " + remote, &out), 0) << out;
    ASSERT_EQ(w.mirel(b, "-sync-init " + remote, &out), 0) << out;
    writeBytes(b + "main.tex",
               catalogueBytes({"[News]", "http://n0.example/|N", "http://n1.example/|N"}));
    ASSERT_EQ(w.mirel(b, "-sync", &out), 0) << out;

    const std::string before = readBytes(a + "main.tex");
    EXPECT_EQ(w.mirel(a, "-sync", &out), 1);
    EXPECT_EQ(out, "Not synced: merging " + remote +
                       " would remove 10 of the 12 links here (more than a fifth); nothing was "
                       "changed. To go ahead: mirel -sync -yes\n");
    EXPECT_EQ(readBytes(a + "main.tex"), before);
    ASSERT_EQ(w.mirel(a, "-sync -yes", &out), 0) << out;
    EXPECT_EQ(readBytes(a + "main.tex"), readBytes(b + "main.tex"));
}

TEST_F(CommandLineSync, TwoSyncsAtOnceBothLand) {
    const std::string a = w.programFolder("A", kNews);
    const std::string b = w.programFolder("B");
    ASSERT_EQ(w.mirel(a, "-sync-init " + remote, &out), 0) << out;
    ASSERT_EQ(w.mirel(b, "-sync-init " + remote, &out), 0) << out;
    for (int round = 0; round < 3; ++round) {
        const std::string n = std::to_string(round);
        ASSERT_EQ(w.mirel(a, "-add-link http://a" + n + ".example/ A -section News"), 0);
        ASSERT_EQ(w.mirel(b, "-add-link http://b" + n + ".example/ B -section News"), 0);
        std::string outA, outB;
        auto syncA = std::async(std::launch::async, [&] { return w.mirel(a, "-sync", &outA); });
        auto syncB = std::async(std::launch::async, [&] { return w.mirel(b, "-sync", &outB); });
        EXPECT_EQ(syncA.get(), 0) << outA;
        EXPECT_EQ(syncB.get(), 0) << outB;
    }
    ASSERT_EQ(w.mirel(a, "-sync"), 0);
    ASSERT_EQ(w.mirel(b, "-sync"), 0);
    const std::string all = readBytes(a + "main.tex");
    EXPECT_EQ(readBytes(b + "main.tex"), all);
    for (const char* who : {"a", "b"})
        for (int round = 0; round < 3; ++round)
            EXPECT_NE(all.find(std::string("http://") + who + std::to_string(round) + ".example/"),
                      std::string::npos);
}

TEST_F(CommandLineSync, WithoutGitOrARepositoryTheCommandSaysWhat) {
    const std::string a = w.programFolder("A", kNews);
    EXPECT_EQ(w.mirel(a, "-sync", &out), 1);
    EXPECT_EQ(out, "The program folder " + a +
                       " is no git repository yet: start with mirel -sync-init [URL]\n");
    EXPECT_EQ(w.mirel(a, "-sync-init " + remote, &out, "PATH=/nonexistent"), 1);
    EXPECT_EQ(out,
              "Sync needs git, and no git program was found on PATH; install git (apt "
              "install git) and try again\n");
    EXPECT_FALSE(exists(a + ".git"));
    // Saves go on as before, without versions.
    EXPECT_EQ(w.mirel(a, "-add-link http://x.example/ X -section News", &out, "PATH=/nonexistent"),
              0)
        << out;
}

}  // namespace
}  // namespace mirel::test
