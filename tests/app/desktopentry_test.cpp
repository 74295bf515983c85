// The desktop knows the window: the class the window system gets for it is the one its
// desktop entry names, so docks and task switchers group it under its launcher.
#include <gtest/gtest.h>

#include "platform/stores/profile.h"
#include "program.h"

namespace mirel {
namespace {

TEST(DesktopEntry, NamesTheClassOfTheProgramsWindow) {
    if (!test::haveXTools()) GTEST_SKIP() << "xvfb-run, xdotool or xprop missing (scripts/deps.sh)";
    const std::string entry =
        std::string(MIREL_SOURCE_DIR) + "/resources/desktop/org.example.mirel.desktop";
    const std::string wmClass = Profile(entry).readString("Desktop Entry", "StartupWMClass", "");
    ASSERT_FALSE(wmClass.empty());
    test::ProgramFolder p;
    std::string out;
    ASSERT_EQ(p.underX(R"(
./mirel 2>stderr.txt & pid=$!
win=$(xdotool search --sync --onlyvisible --name '^MIREL$' | head -1)
xprop -id "$win" WM_CLASS
kill -TERM $pid
wait $pid
)",
                       &out),
              0)
        << out;
    // WM_CLASS(STRING) = "instance", "class": the entry names the class.
    EXPECT_NE(out.find(", \"" + wmClass + "\""), std::string::npos) << out;
}

}  // namespace
}  // namespace mirel
