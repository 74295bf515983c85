// The commands that answer on standard output: -find and -find-duplicates print one
// tab-separated UTF-8 line per link and tell by their status whether there was any.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/cmdline.h"
#include "app/querycmds.h"
#include "platform/codepage/codepage.h"
#include "support/testutil.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

struct QueryCase {
    const char* what;
    Lines args;
    int status;
    std::string out;  // UTF-8
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.what; }

class Query : public ::testing::TestWithParam<QueryCase> {
protected:
    void TearDown() override { CodePage::setActive("windows-1251"); }
};

// In windows-1251: Новости, Главное; a title with a tab in it; a copy of an address;
// two sections whose names differ in one letter.
const std::string kCatalogue = test::crlf({
    "[\xcd\xee\xe2\xee\xf1\xf2\xe8|news]",
    "https://news.example/|\xc3\xeb\xe0\xe2\xed\xee\xe5|Caf&#233;",
    "https://tab.example/|a\ttab",
    "[Misc]",
    "HTTPS://NEWS.example|Again",
    "javascript:go()|Script",
    "[Misk]",  // a name as long as the last one's
    "https://other.example/|Other",
});

TEST_P(Query, PrintsTheLinksAndTellsByItsStatus) {
    const QueryCase& c = GetParam();
    test::TempDir dir;
    test::writeBytes(dir / "main.tex", kCatalogue);
    const CommandLine cmd = parseCommandLine(c.args);
    ASSERT_EQ(cmd.error, "");
    ASSERT_TRUE(isQueryJob(cmd.job));
    std::ostringstream out, err;
    EXPECT_EQ(runQueryJob(cmd, dir.path(), out, err, false), c.status) << err.str();
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(test::readBytes(dir / "main.tex"), kCatalogue) << "only read";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Query,
    ::testing::Values(QueryCase{"found in a title, Cyrillic in another case",
                                {"-find", "ГЛАВНОЕ"},
                                0,
                                "Новости\thttps://news.example/\tГлавное\tCafé\n"},
                      QueryCase{"found in addresses of two sections",
                                {"/FIND", "news.EXAMPLE"},
                                0,
                                "Новости\thttps://news.example/\tГлавное\tCafé\n"
                                "Misc\tHTTPS://NEWS.example\tAgain\t\n"},
                      QueryCase{"each line under its own section's name",
                                {"-find", "example"},
                                0,
                                "Новости\thttps://news.example/\tГлавное\tCafé\n"
                                "Новости\thttps://tab.example/\ta tab\t\n"
                                "Misc\tHTTPS://NEWS.example\tAgain\t\n"
                                "Misk\thttps://other.example/\tOther\t\n"},
                      QueryCase{"a character the code page cannot hold",
                                {"-find", "café"},
                                0,
                                "Новости\thttps://news.example/\tГлавное\tCafé\n"},
                      QueryCase{"a tab in a field is printed as a space",
                                {"-find", "tab"},
                                0,
                                "Новости\thttps://tab.example/\ta tab\t\n"},
                      QueryCase{"nothing found", {"-find", "absent"}, 2, ""},
                      QueryCase{"duplicates",
                                {"-find-duplicates"},
                                2,
                                "1\tНовости\thttps://news.example/\tГлавное\n"
                                "1\tMisc\tHTTPS://NEWS.example\tAgain\n"}));

TEST(QueryCommands, NoDuplicatesAMissingCatalogueAndWrongArguments) {
    test::TempDir dir;
    std::ostringstream out, err;
    // A missing catalogue is the default one, and it is not written by a question.
    EXPECT_EQ(runQueryJob(parseCommandLine({"-find-duplicates"}), dir.path(), out, err, false), 0);
    EXPECT_EQ(runQueryJob(parseCommandLine({"-find", "home"}), dir.path(), out, err, false), 0);
    EXPECT_EQ(out.str(), "Main\thttps://mirel.example.org/\tHome\t\n");
    EXPECT_FALSE(test::exists(dir / "main.tex"));

    EXPECT_NE(parseCommandLine({"-find"}).error, "");
    EXPECT_NE(parseCommandLine({"-find", "a", "b"}).error, "");
    EXPECT_NE(parseCommandLine({"-find-duplicates", "x"}).error, "");
    EXPECT_NE(parseCommandLine({"-find", "a", "-section", "S"}).error, "");
    EXPECT_EQ(parseCommandLine({"-check-links", "-section", "S"}).error, "");
    EXPECT_EQ(parseCommandLine({"-check-links", "-section", "S"}).section, "S");

    // A catalogue that cannot be read is an error, status 1.
    test::TempDir broken;
    std::filesystem::create_directory(broken / "main.tex");
    std::ostringstream out2, err2;
    EXPECT_EQ(runQueryJob(parseCommandLine({"-find", "x"}), broken.path(), out2, err2, false), 1);
    EXPECT_NE(err2.str(), "");
}

}  // namespace
}  // namespace mirel
