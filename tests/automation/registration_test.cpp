#include <gtest/gtest.h>

#include "automation/registration.h"
#include "platform/error.h"

namespace mirel {
namespace {

TEST(ActivationFile, ExecIsQuotedAsDesktopEntriesQuoteAnArgument) {
    const struct {
        std::string exe;
        std::string exec;
    } cases[] = {
        {"/opt/mirel/bin/mirel", "/opt/mirel/bin/mirel"},
        {"/home/u/my links/mirel", "\"/home/u/my links/mirel\""},
        // Quoting puts a backslash before $ ` " and \; the file's string escape doubles
        // every backslash.
        {"/a/$HOME/`x`/mirel", R"("/a/\\$HOME/\\`x\\`/mirel")"},
        {"/a/\"q\"\\b/mirel", R"("/a/\\"q\\"\\\\b/mirel")"},
        {"/a/it's/mirel", "\"/a/it's/mirel\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(activationFileText(c.exe),
                  "[D-BUS Service]\nName=mirel.MirelApp\nExec=" + c.exec + " -Embedding\n")
            << c.exe;
}

TEST(ActivationFile, APathThatCannotBeOneLineIsRefused) {
    EXPECT_THROW(activationFileText("/a/b\nExec=/bin/evil"), Error);
    EXPECT_THROW(activationFileText("/a/b\rc"), Error);
}

TEST(LocalServer, QuotedOnlyWithASpace) {
    EXPECT_EQ(localServerValue("/opt/mirel"), "/opt/mirel");
    EXPECT_EQ(localServerValue("/my dir/mirel"), "\"/my dir/mirel\"");
}

}  // namespace
}  // namespace mirel
