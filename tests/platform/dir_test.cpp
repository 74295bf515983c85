#include "platform/files/dir.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/testutil.h"

using namespace mirel;
using mirel::test::TempDir;

TEST(MatchMask, WindowsRules) {
    struct Case {
        const char* name;
        const char* mask;
        bool want;
        // clang-format off
    } cases[] = {
        {"A.TEX", "*.tex", true},      {"a.texx", "*.tex", false},   {"a.tex.bak", "*.tex", false},
        {".tex", "*.tex", true},       {"a.tex", "*.TeX", true},     {"tex", "*.tex", false},
        {"a.b.c", "*.*", true},        {"noext", "*.*", true},       {".hidden", "*.*", true},
        {"readme", "readme.*", true},  {"readme.md", "readme.*", true}, {"readmex", "readme.*", false},
        {"a.url", "?.url", true},      {"ab.url", "?.url", false},   {".url", "?.url", false},
        {"main.tex", "main.tex", true}, {"anything", "*", true},     {"", "*", true},
        {"abcabd", "*abd", true},      {"aXbXc", "a*b*c", true},     {"aXbX", "a*b*c", false},
        {"\xcd\xee\xe2.lng", "*.LNG", true},  // only ASCII letters are folded
        {"\xed.lng", "\xcd.lng", false},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(matchMask(c.name, c.mask), c.want) << c.name << " ~ " << c.mask;
}

namespace {
// Names in the order readdir gives them, "." and ".." left out.
std::vector<std::string> readdirOrder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    if (d) closedir(d);
    return names;
}
}  // namespace

TEST(ListDir, FileSystemOrderWithHiddenEntries) {
    TempDir dir;
    std::string root = dir / "root";
    mkdir(root.c_str(), 0755);
    for (const char* name : {"b.lng", ".hidden.lng", "A.LNG", "c.txt"})
        test::writeBytes(root + "/" + name, "");
    mkdir((root + "/sub.lng").c_str(), 0755);
    ASSERT_EQ(symlink("sub.lng", (root + "/link").c_str()), 0);

    auto entries = listDir(root);
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.name);
        EXPECT_EQ(e.isDir, e.name == "sub.lng" || e.name == "link") << e.name;
    }
    EXPECT_EQ(names, readdirOrder(root));
    EXPECT_EQ(names.size(), 6u);

    auto lng = listMatching(root + "/", "*.lng");
    auto want = readdirOrder(root);
    want.erase(std::remove_if(want.begin(), want.end(),
                              [](const std::string& n) { return n == "c.txt" || n == "link"; }),
               want.end());
    EXPECT_EQ(lng, want);

    EXPECT_TRUE(listDir(dir / "missing").empty());
    EXPECT_TRUE(listMatching(dir / "missing", "*.*").empty());
}

namespace {
std::vector<std::string> relative(const std::vector<std::string>& paths, const std::string& root) {
    std::vector<std::string> out;
    for (const auto& p : paths)
        out.push_back(p.substr(0, root.size()) == root ? p.substr(root.size()) : "!" + p);
    return out;
}
}  // namespace

TEST(CollectFiles, DepthFirstSkippingPointFolders) {
    TempDir dir;
    std::string fav = dir / "fav";
    for (const char* d : {"", "/News", "/News/Deep", "/.hidden", "/News/.cache", "/dir.url"})
        mkdir((fav + d).c_str(), 0755);
    for (const char* f : {"/A.url", "/x.txt", "/News/B.URL", "/News/Deep/D.url", "/.hidden/C.url",
                          "/News/.cache/E.url", "/.F.url", "/dir.url/G.url"})
        test::writeBytes(fav + f, "");
    ASSERT_EQ(symlink("..", (fav + "/News/up").c_str()), 0);  // a loop back to the top

    std::vector<std::string> out;
    collectFiles(fav, "*.url", out, true);
    auto got = relative(out, fav + "/");
    auto sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{".F.url", "A.url", "News/B.URL", "News/Deep/D.url",
                                                "dir.url/G.url"}));
    // A subfolder's files come as one run, where the subfolder stands in its parent.
    auto pos = [&](const std::string& s) {
        return std::find(got.begin(), got.end(), s) - got.begin();
    };
    EXPECT_EQ(std::abs(pos("News/B.URL") - pos("News/Deep/D.url")), 1);

    // Without descent a folder is matched like a file; the prefix gets one "/".
    out.clear();
    collectFiles(fav + "/", "*.url", out, false);
    sorted = relative(out, fav + "/");
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{".F.url", "A.url", "dir.url"}));

    out = {"kept"};
    collectFiles(dir / "missing", "*.*", out, true);
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

TEST(CollectFiles, StartingFolderUnderAPointFolderIsSearched) {
    TempDir dir;
    std::string prog = dir / ".local/mirel";
    std::filesystem::create_directories(prog);
    test::writeBytes(prog + "/main.tex", "");
    std::vector<std::string> out;
    collectFiles(prog, "*.tex", out, false);
    EXPECT_EQ(out, std::vector<std::string>{prog + "/main.tex"});
}

TEST(CollectFiles, EmptyFolderMeansCurrentDirectory) {
    TempDir dir;
    test::writeBytes(dir / "a.tex", "");
    mkdir((dir / "sub").c_str(), 0755);
    test::writeBytes(dir / "sub/b.tex", "");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::vector<std::string> out;
    collectFiles("", "*.tex", out, true);
    ASSERT_EQ(chdir(cwd), 0);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{"a.tex", "sub/b.tex"}));
}
