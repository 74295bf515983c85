// The real program on the private bus (no window system: QT_QPA_PLATFORM=offscreen).
#include <dirent.h>
#include <signal.h>

#include <filesystem>

#include "automation/bus/busfixture.h"
#include "platform/stores/registry.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The question goes to the bus itself, so asking it does not start the program as a call to
// mirel.MirelApp could. Error text is merged into the output, so a failed or timed-out gdbus
// compares unequal and counts as "not there".
bool nameOnBus() {
    std::string out;
    run("timeout 5 gdbus call --session --dest org.freedesktop.DBus --object-path "
        "/org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner mirel.MirelApp 2>&1",
        &out);
    return out == "(true,)\n";
}

// Processes running `exe` (the bus starts them, so they are no children of ours).
std::vector<pid_t> processesOf(const std::string& exe) {
    std::vector<pid_t> out;
    DIR* d = opendir("/proc");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        // atoi gives 0 for entries such as "self" or "meminfo", so only the numbered process
        // folders go on.
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        std::error_code ec;
        // A process can end between readdir and this call, or belong to another user; with the
        // error code it is skipped instead of throwing. The match also needs the executable still
        // in place, because Linux appends " (deleted)" to the link's target once the file is
        // removed.
        const fs::path target = fs::read_symlink("/proc/" + std::string(e->d_name) + "/exe", ec);
        if (!ec && target == exe) out.push_back(pid);
    }
    closedir(d);
    return out;
}

// A program folder holding a copy of the program, a catalogue and a page path.
struct Program : BusTest {
    std::string exe = dir / "mirel";
    std::string page = dir / "links.htm";
    void SetUp() override {
        BusTest::SetUp();
        copyProgram(dir.path());
        writeBytes(dir / "main.tex", crlf({"[News]", "http://a/|A", ""}));
        writeBytes(dir / "mirel.ini", crlf({"[Main]", "File=" + page}));
    }
    void TearDown() override {
        // Whatever the bus started is ended here.
        for (pid_t pid : processesOf(exe)) kill(pid, SIGKILL);
    }
    std::unique_ptr<Process> startProgram() {
        // timeout passes the test's SIGTERM on to the program.
        auto p = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/timeout", "60", exe});
        p->checkEnd();
        EXPECT_TRUE(waitUntil(nameOnBus, 20s)) << "the program did not come up on the bus";
        return p;
    }
};

// A call that changes nothing writes nothing: neither the page nor the catalogue.
TEST_F(Program, ADelLinkThatDeletesNothingWritesNothing) {
    auto program = startProgram();
    EXPECT_FALSE(exists(page));
    const std::string catalogue = readBytes(dir / "main.tex");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call("DelLink", gvString("http://missing/")), "()\n");
    EXPECT_FALSE(exists(page));
    EXPECT_EQ(readBytes(dir / "main.tex"), catalogue);
    EXPECT_FALSE(exists(dir / "main.tex.bak")) << "no save at all";
    EXPECT_EQ(program->wait(300ms), -2) << "a normal start keeps running";
}

TEST_F(Program, CommandLineJobsThatWriteTheCatalogueWaitForTheWindowToClose) {
    std::string out;
    const std::string job = "timeout 30 '" + exe + "' -add-link http://b/ B -section news 2>&1";
    auto program = startProgram();
    // timeout hands on the job's own exit code and gives 124 when time runs out, so 1 is the job's
    // refusal and not a hang.
    EXPECT_EQ(run(job, &out), 1);
    EXPECT_NE(out.find("The window is open on the program folder"), std::string::npos) << out;
    // A command that cannot reach the bus (cron, ssh) is refused all the same.
    EXPECT_EQ(run("env -u DBUS_SESSION_BUS_ADDRESS " + job, &out), 1);
    EXPECT_NE(out.find("The window is open on the program folder"), std::string::npos) << out;
    EXPECT_EQ(readBytes(dir / "main.tex"), crlf({"[News]", "http://a/|A", ""}));
    // A job that only reads still runs.
    EXPECT_EQ(run("timeout 30 '" + exe + "' -export-text '" + (dir / "out.tex") + "' 2>&1", &out),
              0)
        << out;
    // Ends the window's program. The very same command then succeeds, which ties the refusals
    // above to the open window and not to the arguments.
    program.reset();
    EXPECT_EQ(run(job, &out), 0) << out;
    EXPECT_NE(readBytes(dir / "main.tex").find("http://b/|B"), std::string::npos);
}

TEST_F(Program, ASecondStartRaisesTheFirstAndEnds) {
    auto first = startProgram();
    Process second({"/usr/bin/timeout", "30", exe});
    // The wait is shorter than the 30 seconds given to timeout, so 0 means the second start ended
    // by itself. The two checks below make sure that it did not take the first one down with it.
    EXPECT_EQ(second.wait(20s), 0);
    EXPECT_EQ(first->wait(300ms), -2);
    EXPECT_EQ(call("DelLink", gvString("http://x/")), "()\n");
}

TEST_F(Program, RegserverAndUnregserverEndBeforeAnyWindow) {
    // This object is made before the program writes the store and is used to the end, so its reads
    // must pick up what another process has changed.
    RegistryStore reg(dir / "xdg-config/mirel/registry.reg");
    const std::string service = dir / "xdg-data/dbus-1/services/mirel.MirelApp.service";
    std::string out;
    // No display either: nothing of the window is reached.
    ASSERT_EQ(run("env -u DISPLAY -u QT_QPA_PLATFORM '" + exe + "' -regserver 2>&1", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readBytes(service),
              "[D-BUS Service]\nName=mirel.MirelApp\nExec=" + exe + " -Embedding\n");
    EXPECT_EQ(reg.readString(Hive::ClassesRoot,
                             "CLSID\\{ECE5F7A2-8665-11D4-88E1-DC278E21565E}\\LocalServer32", ""),
              exe);
    EXPECT_FALSE(reg.openKey(Hive::CurrentUser, "Software\\Microsoft\\Internet Explorer\\MenuExt"))
        << "the context-menu keys come with the window";
    // The switch is also taken with a slash and in mixed case.
    ASSERT_EQ(run("env -u DISPLAY -u QT_QPA_PLATFORM '" + exe + "' /UnRegServer 2>&1", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(exists(service));
    EXPECT_FALSE(reg.openKey(Hive::ClassesRoot, "mirel.MirelApp"));
    EXPECT_FALSE(exists(page));
}

TEST_F(Program, ACallWithNoProgramRunningStartsItThroughActivation) {
    std::string out;
    ASSERT_EQ(run("'" + exe + "' -regserver 2>&1", &out), 0) << out;
    recordExitOfActivated(dir / "xdg-data/dbus-1/services/mirel.MirelApp.service",
                          dir / "activated.status");
    const std::string config = dir / "bus.conf";
    writeBusConfig(config, dir / "xdg-data/dbus-1/services");
    std::string call = gdbusCommand("DelLink", gvString("http://missing/"));
    call.resize(call.size() - std::string(" 2>&1").size());
    EXPECT_EQ(run("timeout 40 dbus-run-session --config-file='" + config + "' -- " + call + " 2>'" +
                      (dir / "bus.err") + "'",
                  &out),
              0)
        << readBytes(dir / "bus.err");
    EXPECT_EQ(out, "()\n");
    EXPECT_FALSE(exists(page)) << "nothing deleted, nothing written";
    // Its only client gone, the program ends by itself.
    EXPECT_TRUE(waitUntil([&] { return processesOf(exe).empty(); }, 10s));
    EXPECT_EQ(exitOfActivated(dir / "activated.status"), "0");
}

}  // namespace
}  // namespace mirel::test
