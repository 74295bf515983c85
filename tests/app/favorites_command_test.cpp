// The Favorites export of the real executable: every link is written, or named with
// its reason and the command exits 1; what it writes, the import reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "support/testutil.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A program folder holding a copy of the executable and `catalogue` as main.tex.
struct ProgramFolder {
    test::TempDir dir;
    explicit ProgramFolder(const Lines& catalogue) {
        test::copyProgram(dir.path());
        test::writeBytes(dir / "main.tex", test::crlf(catalogue));
    }
    int run(const std::string& args, std::string* out, const std::string& as = "") const {
        return test::run("cd '" + dir.path() + "' && " + as + " ./mirel " + args + " 2>&1", out);
    }
};

// The shape of a catalogue that a bookmark import leaves: nested sections "A / B",
// titles with "/" and "?", and in every section two links of the same title.
TEST(FavoritesCommand, A1020LinkCatalogueIsWrittenOrNamedLinkByLinkAndReadsBack) {
    Lines catalogue;
    std::set<std::string> expected;  // "entry|address|title" that must come back
    Lines named;                     // the links the export must name
    for (int s = 0; s < 20; ++s) {
        const std::string name = s % 3 == 0   ? "Bookmarks bar / Work " + std::to_string(s)
                                 : s % 3 == 1 ? "Music " + std::to_string(s)
                                              : "What? " + std::to_string(s);
        catalogue.push_back("[" + name + "]");
        for (int k = 0; k < 51; ++k) {
            const std::string address =
                "http://s" + std::to_string(s) + ".example/" + std::to_string(k);
            const std::string title = k == 8  ? "AC/DC live 7"
                                      : k % 2 ? "AC/DC live " + std::to_string(k)
                                              : "Title " + std::to_string(k);
            catalogue.push_back(address + "|" + title);
            if (k == 7)
                named.push_back("Section \"" + name + "\", \"" + title + "\" (" + address + ")");
            else
                expected.insert(name + "|ie|" + address + "|" + title);
        }
        catalogue.push_back("");
    }
    ASSERT_EQ(expected.size() + named.size(), 1020u);

    ProgramFolder p(catalogue);
    fs::create_directory(p.dir / "fav");
    std::string out;
    EXPECT_EQ(p.run("-export-favorites '" + p.dir / "fav" + "'", &out), 1);
    EXPECT_EQ(out.rfind("20 of 1020 links were not written to the Favorites folder " +
                            p.dir / "fav" + ":\n",
                        0),
              0u)
        << out;
    for (const std::string& n : named)
        EXPECT_NE(out.find(n + ": the link "), std::string::npos) << n;

    // The shortcuts read back as the links they came from.
    ProgramFolder back({"[Main]", "", ""});
    ASSERT_EQ(back.run("-import-favorites '" + p.dir / "fav" + "'", &out), 0) << out;
    std::set<std::string> imported;
    std::string section;
    const std::string file = test::readBytes(back.dir / "main.tex");
    for (std::size_t start = 0, end; start < file.size(); start = end + 2) {
        end = file.find("\r\n", start);
        const std::string line = file.substr(start, end - start);
        if (line.empty()) continue;
        if (line.front() == '[')
            section = line.substr(1, line.size() - 2);
        else if (section != "Main")
            imported.insert(section + "|" + line);
    }
    EXPECT_EQ(imported, expected);
}

// A folder the command may not write into is an error, never a silent success.
TEST(FavoritesCommand, AReadOnlyTargetIsAnErrorThatNamesTheLinks) {
    struct Case {
        const char* what;
        bool sectionFolderThere;
        const char* reason;  // after the folder's path
    } cases[] = {
        {"the Favorites folder", false, "Cannot create folder @fav/Main: Permission denied"},
        {"the section's folder", true, "Cannot write into folder @fav/Main: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder p({"[Main]", "https://mirel.example.org/|Home", "http://two/|Two", ""});
        // Root writes anywhere: the command runs as nobody, in folders it may read.
        ASSERT_EQ(::chmod(p.dir.path().c_str(), 0777), 0);
        fs::create_directory(p.dir / "fav");
        if (c.sectionFolderThere) {
            fs::create_directory(p.dir / "fav/Main");
            ASSERT_EQ(::chmod((p.dir / "fav/Main").c_str(), 0555), 0);
        }
        ASSERT_EQ(::chmod((p.dir / "fav").c_str(), 0555), 0);
        std::string out;
        EXPECT_EQ(p.run("-export-favorites '" + p.dir / "fav" + "'", &out,
                        "setpriv --reuid=65534 --regid=65534 --clear-groups"),
                  1);
        EXPECT_EQ(out, test::replaceAll("2 of 2 links were not written to the Favorites folder "
                                        "@fav:\nSection \"Main\", all its 2 links: " +
                                            std::string(c.reason) + "\n",
                                        "@", p.dir.path()));
        EXPECT_EQ(test::listNames(p.dir / "fav"), c.sectionFolderThere ? Lines{"Main"} : Lines{});
        if (c.sectionFolderThere) {
            EXPECT_EQ(test::listNames(p.dir / "fav/Main"), Lines{});
        }
    }
}

}  // namespace
}  // namespace mirel
