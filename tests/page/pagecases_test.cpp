// The page cases of tests/data/page/<case>/: the files of a program folder (main.tex,
// mirel.ini.in, style sheets) and the page they must give, byte for byte. A new case
// is a new folder.
#include <gtest/gtest.h>

#include "page/startjob.h"
#include "platform/codepage/codepage.h"
#include "support/testutil.h"

namespace mirel {
namespace {

class PageCase : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { CodePage::setActive("windows-1251"); }
};

TEST_P(PageCase, WritesTheExpectedPage) {
    test::TempDir dir;
    const std::string page = dir / "links.htm";
    const std::string expected = test::preparePageCase(GetParam(), dir.path(), page);
    const std::string catalogue = test::readBytes(dir / "main.tex");
    runStart(dir.path());
    EXPECT_EQ(test::readBytes(page), expected);
    EXPECT_EQ(test::readBytes(dir / "main.tex"), catalogue);  // only the page is written
}

INSTANTIATE_TEST_SUITE_P(Folders, PageCase, ::testing::ValuesIn(test::pageCases()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace mirel
