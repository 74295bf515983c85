// Consent for every add from the bus, with the real program on a virtual X server and
// keys sent as a program sends them (xdotool): a key left held down (as a synthetic
// key event to a dialog that closes under it leaves it) answers no later dialog;
// every call shows its dialog and waits for the user's own key; a call adds at most
// one link.
#include <signal.h>

#include <filesystem>

#include "automation/bus/busfixture.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool have(const char* program) {
    return run(std::string("command -v ") + program + " >/dev/null 2>&1") == 0;
}

// An environment variable set for the test's children, put back at the end.
class Setting {
public:
    Setting(const char* name, const std::string& value) : name_(name) {
        if (const char* v = std::getenv(name)) before_ = v;
        had_ = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~Setting() {
        if (had_)
            setenv(name_, before_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string before_;
    bool had_ = false;
};

struct Consent : BusTest {
    std::string exe = dir / "mirel";
    std::unique_ptr<Process> xvfb, program;
    std::unique_ptr<Setting> display, platform;

    void SetUp() override {
        BusTest::SetUp();
        if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        // A display of its own: the server says which number it took.
        const std::string number = dir / "display";
        xvfb = std::make_unique<Process>(std::vector<std::string>{
            "/bin/sh", "-c",
            "exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>'" + number + "'"});
        ASSERT_TRUE(waitUntil(
            [&] { return exists(number) && readBytes(number).find('\n') != std::string::npos; },
            20s))
            << "Xvfb did not come up";
        std::string n = readBytes(number);
        n.pop_back();
        display = std::make_unique<Setting>("DISPLAY", ":" + n);
        platform = std::make_unique<Setting>("QT_QPA_PLATFORM", "xcb");
        copyProgram(dir.path());
        writeBytes(dir / "main.tex", crlf({"[News]", "http://a/|A", ""}));
        writeBytes(dir / "mirel.ini", crlf({"[Main]", "File=" + dir / "links.htm"}));
        program =
            std::make_unique<Process>(std::vector<std::string>{"/usr/bin/timeout", "120", exe});
        ASSERT_TRUE(waitUntil(
            [] {
                std::string out;
                run("gdbus call --session --dest org.freedesktop.DBus --object-path "
                    "/org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "
                    "mirel.MirelApp 2>&1",
                    &out);
                return out == "(true,)\n";
            },
            20s))
            << "the program did not come up on the bus";
    }
    void TearDown() override {
        if (display) run("xdotool keyup Return Escape >/dev/null 2>&1");
        program.reset();
        xvfb.reset();
        platform.reset();
        display.reset();
    }

    // The add dialog on the screen, as its window id; empty when none is shown.
    static std::string shownDialog() {
        std::string out;
        run("xdotool search --onlyvisible --name '^Add to section' 2>/dev/null", &out);
        return out.substr(0, out.find('\n'));
    }
    // An AddLinkCounted in the background, its answer in a file.
    std::unique_ptr<Process> add(const std::string& address, const std::string& answer) {
        return std::make_unique<Process>(std::vector<std::string>{
            "/bin/sh", "-c",
            gdbusCommand("AddLinkCounted", gvString(address) + " " + gvString("t")) + " > '" +
                (dir / answer) + "'"});
    }
    std::string answerOf(Process& call, const std::string& answer) {
        EXPECT_EQ(call.wait(30s), 0) << "the call did not end";
        return readBytes(dir / answer);
    }
    std::size_t stored(const std::string& address) {
        const std::string text = readBytes(dir / "main.tex");
        std::size_t n = 0;
        for (std::size_t at = text.find(address + "|"); at != std::string::npos;
             at = text.find(address + "|", at + 1))
            ++n;
        return n;
    }
};

TEST_F(Consent, EveryAddWaitsForTheUsersOwnKey) {
    // The user accepts the first dialog; the key event sent to it stays held down.
    auto first = add("http://f/1", "1");
    std::string dialog;
    ASSERT_TRUE(waitUntil([&] { return !(dialog = shownDialog()).empty(); }, 30s));
    run("xdotool key --window " + dialog + " Return >/dev/null 2>&1");
    EXPECT_EQ(answerOf(*first, "1"), "(uint32 1,)\n");
    // Held down, for certain: Enter in the main window writes the page, and the page
    // written twice after the press means the key repeats.
    std::string main;
    run("xdotool search --onlyvisible --name '^MIREL' 2>/dev/null", &main);
    ASSERT_FALSE(main.empty()) << "no main window";
    run("xdotool windowfocus " + main.substr(0, main.find('\n')));
    const std::string page = dir / "links.htm";
    fs::remove(page);
    run("xdotool keydown Return");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitUntil([&] { return exists(page); }, 30s)) << "the key does not repeat";
        fs::remove(page);
    }

    // The next dialog comes up and stays while the key repeats; the user's own key
    // (Escape) answers it.
    auto second = add("http://f/2", "2");
    ASSERT_TRUE(waitUntil([&] { return !(dialog = shownDialog()).empty(); }, 30s))
        << "the dialog was never shown";
    run("xdotool key --window " + dialog + " Escape >/dev/null 2>&1");
    EXPECT_EQ(answerOf(*second, "2"), "(uint32 0,)\n");
    run("xdotool keyup Return");

    // And the one after that, accepted by the user's key, adds its link once.
    auto third = add("http://f/3", "3");
    ASSERT_TRUE(waitUntil([&] { return !(dialog = shownDialog()).empty(); }, 30s))
        << "the dialog was never shown";
    run("xdotool key --window " + dialog + " Return >/dev/null 2>&1");
    EXPECT_EQ(answerOf(*third, "3"), "(uint32 1,)\n");

    EXPECT_EQ(stored("http://f/1"), 1u);
    EXPECT_EQ(stored("http://f/2"), 0u);
    EXPECT_EQ(stored("http://f/3"), 1u);
}

}  // namespace
}  // namespace mirel::test
