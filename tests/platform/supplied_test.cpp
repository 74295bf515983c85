// The supplied files in a program folder: written where missing, brought up to date
// where the user left them as they were put there, kept where the user changed them.
#include <gtest/gtest.h>

#include "platform/folder/supplied.h"
#include "support/testutil.h"

namespace mirel {
namespace {

struct SupplyCase {
    const char* name;
    const char* before;    // the file in the folder, nullptr for none
    const char* recorded;  // what the record says was put there, nullptr for nothing
    bool refreshed;        // a file of the program's (not the user's own from the start)
    const char* want;      // the file afterwards
};

class Supply : public ::testing::TestWithParam<SupplyCase> {};

TEST_P(Supply, TheFileIsWrittenRefreshedOrKept) {
    const SupplyCase& c = GetParam();
    test::TempDir dir;
    if (c.before) test::writeBytes(dir / "help.html", c.before);
    if (c.recorded)
        test::writeBytes(dir / kSuppliedRecordName,
                         std::string("help.html|") + fingerprint(c.recorded) + "\r\n");
    supplyFiles(dir.path(), {{"help.html", "new", c.refreshed}});
    EXPECT_EQ(test::readBytes(dir / "help.html"), c.want);
    // What is there now is known by its print, unless it is the user's.
    const std::string record =
        test::exists(dir / kSuppliedRecordName) ? test::readBytes(dir / kSuppliedRecordName) : "";
    const bool ours = std::string(c.want) == "new";
    EXPECT_EQ(record.find(fingerprint("new")) != std::string::npos, ours) << record;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Supply,
    ::testing::Values(SupplyCase{"Missing", nullptr, nullptr, true, "new"},
                      SupplyCase{"MissingUsersOwn", nullptr, nullptr, false, "new"},
                      SupplyCase{"UnchangedSinceItWasPutThere", "old", "old", true, "new"},
                      SupplyCase{"EditedByTheUser", "mine", "old", true, "mine"},
                      SupplyCase{"NeverPutThereByUs", "mine", nullptr, true, "mine"},
                      SupplyCase{"TheUsersOwnIsNeverRefreshed", "old", "old", false, "old"},
                      SupplyCase{"AlreadyTheNewOne", "new", nullptr, true, "new"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Supply, NamesMatchWithoutRegardToCaseAndTheWrittenAreReturned) {
    test::TempDir dir;
    test::writeBytes(dir / "English.lng", "mine");
    const std::vector<std::string> written =
        supplyFiles(dir.path(), {{"english.lng", "en"}, {"russian.lng", "ru"}});
    EXPECT_EQ(written, std::vector<std::string>{"russian.lng"});
    EXPECT_EQ(test::readBytes(dir / "English.lng"), "mine");
    EXPECT_FALSE(test::exists(dir / "english.lng"));
    // Again: nothing to do, nothing written.
    EXPECT_TRUE(supplyFiles(dir.path(), {{"english.lng", "en"}, {"russian.lng", "ru"}}).empty());
}

}  // namespace
}  // namespace mirel
