// The real program under a virtual X server, driven as a user drives it (xdotool): a
// link added in the window and not yet saved survives the signal that ends the
// session, and a catalogue that cannot be saved then is kept in a rescue file that
// the next start names.
#include <gtest/gtest.h>

#include <filesystem>

#include "program.h"
#include "support/testutil.h"

namespace mirel {
namespace {

// Starts the program, adds a link through the grid's New link dialog (taken into the
// section, not saved), and leaves the program running as $pid. The folder holds only
// the program, which supplies its English language file.
const std::string kStartAndAddALink = R"(
./mirel 2>stderr.txt & pid=$!
win=$(xdotool search --sync --onlyvisible --name '^MIREL$' | head -1)
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 500 300 click 1
xdotool key Insert
dialog=$(xdotool search --sync --onlyvisible --name '^Link$' | head -1)
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type 'http://typed.example/'
xdotool key Tab
xdotool type 'Typed'
xdotool key Return
while xdotool search --onlyvisible --name '^Link$' >/dev/null; do sleep 0.1; done
)";

struct SignalCase {
    const char* signal;
    bool readOnly;  // main.tex cannot be written when the signal comes
};
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.signal << (c.readOnly ? " read-only" : "");
}

class EndOfSession : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndOfSession, KeepsTheLinkAddedInTheWindow) {
    if (!test::haveXTools()) GTEST_SKIP() << "xvfb-run or xdotool missing (scripts/deps.sh)";
    const SignalCase& c = GetParam();
    test::ProgramFolder p;
    test::writeBytes(p.dir / "main.tex", test::crlf({"[A]", "a|1", "", "[B]", "b|2", ""}));
    const std::string before = test::readBytes(p.dir / "main.tex");
    std::string out;
    ASSERT_EQ(p.underX(kStartAndAddALink + (c.readOnly ? "chmod 0444 main.tex\n" : "") + "kill -" +
                           c.signal + " $pid\nwait $pid\necho \"status $?\"\n",
                       &out),
              0)
        << out;
    const std::string edited =
        test::crlf({"[A]", "a|1", "http://typed.example/|Typed", "", "[B]", "b|2", ""});
    if (!c.readOnly) {
        EXPECT_NE(out.find("status 0"), std::string::npos) << out;
        EXPECT_EQ(test::readBytes(p.dir / "main.tex"), edited);
        EXPECT_FALSE(test::exists(p.dir / "main.tex.rescue"));
        return;
    }
    EXPECT_NE(out.find("status 1"), std::string::npos) << out;
    EXPECT_EQ(test::readBytes(p.dir / "main.tex"), before);
    EXPECT_EQ(test::readBytes(p.dir / "main.tex.rescue"), edited);
    EXPECT_NE(test::readBytes(p.dir / "stderr.txt")
                  .find("mirel: Cannot create file " + p.dir / "main.tex" +
                        ": the file is read-only; the catalogue was kept as " +
                        p.dir / "main.tex.rescue\n"),
              std::string::npos)
        << test::readBytes(p.dir / "stderr.txt");

    // The next start says so before anything else: a message box (smaller than the
    // window can be) comes first, and the window once it is answered. Its text is
    // checked where the window runs in the test process.
    ASSERT_EQ(p.underX(R"(
chmod 0644 main.tex
./mirel 2>stderr.txt & pid=$!
box=$(xdotool search --sync --onlyvisible --name '^MIREL$' | head -1)
xdotool getwindowgeometry --shell "$box" >box.txt
xdotool windowfocus --sync "$box"
xdotool key Return
until xdotool search --onlyvisible --name '^MIREL$' | grep -qvx "$box"; do sleep 0.1; done
kill -TERM $pid
wait $pid
)",
                       &out),
              0)
        << out;
    const std::string box = test::readBytes(p.dir / "box.txt");
    const auto number = [&box](const std::string& key) {
        const std::size_t at = box.find(key + "=");
        return at == std::string::npos ? -1 : std::stoi(box.substr(at + key.size() + 1));
    };
    EXPECT_GT(number("WIDTH"), 0) << box;
    EXPECT_LT(number("WIDTH"), 640) << box;
    EXPECT_LT(number("HEIGHT"), 480) << box;
}

TEST(EndOfSessionMerge, ASignalRightAfterAnOutsideChangeMergesBeforeItSaves) {
    if (!test::haveXTools()) GTEST_SKIP() << "xvfb-run or xdotool missing (scripts/deps.sh)";
    test::ProgramFolder p;
    test::writeBytes(p.dir / "main.tex", test::crlf({"[A]", "a|1", "", "[B]", "b|2", ""}));
    std::string out;
    // Another machine's version arrives (renamed into place, as sync clients do) and
    // the session ends at once, before the window has looked.
    ASSERT_EQ(p.underX(kStartAndAddALink + R"(
printf '[A]\r\na|1\r\n\r\n[B]\r\nb|2\r\nc|3\r\n\r\n' >incoming.tex
mv incoming.tex main.tex
kill -TERM $pid
wait $pid
echo "status $?"
)",
                       &out),
              0)
        << out;
    EXPECT_NE(out.find("status 0"), std::string::npos) << out;
    EXPECT_EQ(
        test::readBytes(p.dir / "main.tex"),
        test::crlf({"[A]", "a|1", "http://typed.example/|Typed", "", "[B]", "b|2", "c|3", ""}));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOfSession,
                         ::testing::Values(SignalCase{"TERM", false}, SignalCase{"HUP", false},
                                           SignalCase{"TERM", true}));

}  // namespace
}  // namespace mirel
