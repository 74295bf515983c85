// Addresses kept more than once: which addresses are the same, and how the copies
// are grouped across the catalogue.
#include <gtest/gtest.h>

#include "catalogue/addresskey.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/duplicates.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/files/textfile.h"

namespace mirel {
namespace {

struct SameCase {
    const char* a;
    const char* b;
    bool same;
};

void PrintTo(const SameCase& c, std::ostream* os) {
    *os << c.a << (c.same ? " == " : " != ") << c.b;
}

class SameAddress : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameAddress, KeysAreEqualExactlyForTheSameAddress) {
    const SameCase& c = GetParam();
    const CodePage& cp = CodePage::active();
    const std::string a = storedFromUtf8(c.a, TextUnit::Field, cp);
    const std::string b = storedFromUtf8(c.b, TextUnit::Field, cp);
    EXPECT_EQ(addressKey(a) == addressKey(b), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameAddress,
    ::testing::Values(SameCase{"https://example.org/a", "https://example.org/a", true},
                      SameCase{"HTTPS://Example.ORG/a", "https://example.org/a", true},
                      SameCase{"https://example.org", "https://example.org/", true},
                      SameCase{"https://example.org?q=1", "https://example.org/?q=1", true},
                      SameCase{"https://example.org#top", "https://EXAMPLE.org/#top", true},
                      SameCase{"  https://example.org/  ", "https://example.org/", true},
                      SameCase{"https://пример.рф/", "https://ПРИМЕР.РФ", true},
                      SameCase{"https://a.org/x?a=1&amp;b=2", "https://a.org/x?a=1&b=2", true},
                      SameCase{"https://[::1]:8080", "https://[::1]:8080/", true},
                      // the path, query, fragment, user and port are compared exactly
                      SameCase{"https://youtube.example/watch?v=AbC",
                               "https://youtube.example/watch?v=aBc", false},
                      SameCase{"https://example.org/A", "https://example.org/a", false},
                      SameCase{"https://example.org/a/", "https://example.org/a", false},
                      SameCase{"https://example.org/#A", "https://example.org/#a", false},
                      SameCase{"https://User@example.org/", "https://user@example.org/", false},
                      SameCase{"https://example.org:8080/", "https://example.org/", false},
                      SameCase{"http://example.org/", "https://example.org/", false},
                      // no scheme and "//": as it stands
                      SameCase{"www.example.org", "WWW.example.org", false},
                      SameCase{"mailto:Me@example.org", "mailto:me@example.org", false}));

TEST(Duplicates, CopiesAreGroupedAcrossSectionsInTheOrderTheyAreMet) {
    const std::vector<std::string> file = {"[News]",
                                           "https://a.example/|A",
                                           "https://b.example/x|B",
                                           "|",
                                           "https://c.example/|C",
                                           "[Misc|blue]",
                                           "HTTPS://A.example|A again|with a description",
                                           "https://b.example/X|not the same path",
                                           "https://b.example/x|B twice",
                                           "[More]",
                                           "https://a.example/|A a third time"};
    Catalogue cat;
    parseCatalogue(file, cat);
    const std::vector<DuplicateGroup> want = {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 2}}};
    EXPECT_EQ(findDuplicates(cat.sections()), want);
    // The command line reads the file in one pass and finds the same.
    EXPECT_EQ(findDuplicates(parseCatalogueText(joinLines(file))), want);

    Catalogue none;
    parseCatalogue(std::vector<std::string>{"[A]", "a|1", "b|2", "|", "|", "[B]", "c|3"}, none);
    EXPECT_TRUE(findDuplicates(none.sections()).empty()) << "lines without an address";
}

}  // namespace
}  // namespace mirel
