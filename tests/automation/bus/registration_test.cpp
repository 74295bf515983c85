// -regserver, -unregserver and activation through the bus.
#include <filesystem>

#include "automation/bus/busfixture.h"
#include "platform/stores/registry.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the test server with its registration switches and compares the registry store and the
// bus's service file with the exact text expected, so a surplus entry fails as much as a missing
// one. The last test carries the result further: the service file written by -regserver is handed
// to a private bus, which must start the server from it to answer a call. Most runs here end by
// themselves, and their exit code and output are part of what is checked.
std::string expectedStore(const std::string& exe) {
    const std::string cls = "[HKEY_CLASSES_ROOT\\CLSID\\{ECE5F7A2-8665-11D4-88E1-DC278E21565E}";
    // The store keeps its keys sorted, as an export does.
    return crlf({"Windows Registry Editor Version 5.00",
                 "",
                 "[HKEY_CLASSES_ROOT\\CLSID]",
                 "",
                 cls + "]",
                 "@=\"MirelAppObject\"",
                 "",
                 cls + "\\LocalServer32]",
                 "@=\"" + exe + "\"",
                 "",
                 cls + "\\ProgID]",
                 "@=\"mirel.MirelApp\"",
                 "",
                 cls + "\\TypeLib]",
                 "@=\"{ECE5F7A0-8665-11D4-88E1-DC278E21565E}\"",
                 "",
                 cls + "\\Version]",
                 "@=\"1.0\"",
                 "",
                 "[HKEY_CLASSES_ROOT\\mirel.MirelApp]",
                 "@=\"MirelAppObject\"",
                 "",
                 "[HKEY_CLASSES_ROOT\\mirel.MirelApp\\Clsid]",
                 "@=\"{ECE5F7A2-8665-11D4-88E1-DC278E21565E}\"",
                 ""});
}

struct Registration : BusTest {
    std::string store = dir / "xdg-config/mirel/registry.reg";
    std::string service = dir / "xdg-data/dbus-1/services/mirel.MirelApp.service";
    // Waits for the server to end, so it suits only starts that finish by themselves. Error output
    // is merged into `out`, which lets a test demand complete silence or one exact message.
    int runServer(const std::string& switches, std::string* out) {
        return run("'" + serverPath() + "' " + switches + " 2>&1", out);
    }
};

TEST_F(Registration, RegserverWritesEveryEntryAndExits) {
    // The rounds share one folder with no cleaning in between, so the second and third also show
    // that registering again replaces the entries instead of adding to them.
    for (const char* sw : {"-regserver", "/REGSERVER", "-RegServer"}) {
        std::string out;
        EXPECT_EQ(runServer(sw, &out), 0) << sw;
        EXPECT_EQ(out, "") << sw;
        EXPECT_EQ(readBytes(store), expectedStore(serverPath())) << sw;
        EXPECT_EQ(readBytes(service),
                  "[D-BUS Service]\nName=mirel.MirelApp\nExec=" + serverPath() + " -Embedding\n");
    }
    // A server that comes up logs "ready" first, so an empty log means none of the three runs got
    // that far.
    EXPECT_TRUE(log().empty()) << "no server ran";
}

TEST_F(Registration, UnregserverRemovesItAllAndLeavesOtherKeys) {
    RegistryStore reg(store);
    const std::string menu = "\\Software\\Microsoft\\Internet Explorer\\MenuExt\\Add to &Tabrook";
    // Written before -regserver runs, so the value has to survive both the registering, which
    // finds a store already there, and the removal.
    reg.writeDword(Hive::CurrentUser, menu, "contexts", 34);
    std::string out;
    ASSERT_EQ(runServer("-regserver", &out), 0) << out;
    EXPECT_EQ(runServer("/unregserver", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(exists(service));
    EXPECT_FALSE(reg.openKey(Hive::ClassesRoot, "mirel.MirelApp"));
    EXPECT_FALSE(reg.openKey(Hive::ClassesRoot, "CLSID\\{ECE5F7A2-8665-11D4-88E1-DC278E21565E}"));
    EXPECT_EQ(reg.readDword(Hive::CurrentUser, menu, "contexts"), 34u);
    // Twice in a row is no error.
    EXPECT_EQ(runServer("-unregserver", &out), 0) << out;
}

TEST_F(Registration, AnUnwritableStoreEndsTheStartWithTheError) {
    // A folder in the file's place makes the write fail even for root, whom file permissions would
    // not stop.
    fs::create_directories(store);  // a folder where the file should be
    // The empty switch is a normal start and -embedding an automation start: both have to stop at
    // the failed registration as well, with the same exit code and message.
    for (const char* sw : {"-regserver", "", "-embedding"}) {
        std::string out;
        EXPECT_EQ(runServer(sw, &out), 1) << sw;
        EXPECT_EQ(out, "Error creating system registry entry\n") << sw;
    }
}

// With no program on the bus, a call starts it through the activation file, quoted
// for a folder whose name needs it.
TEST_F(Registration, ACallStartsTheProgramThroughActivation) {
    const std::string folder = dir / "my $prog \"dir\"/";
    fs::create_directories(folder);
    const std::string exe = folder + "mirel-test-server";
    fs::copy_file(serverPath(), exe);
    std::string out;
    ASSERT_EQ(run("'" + exe + "' -regserver 2>&1", &out), 0) << out;
    EXPECT_EQ(readBytes(service), "[D-BUS Service]\nName=mirel.MirelApp\nExec=\"" + dir.path() +
                                      R"(my \\$prog \\"dir\\"/mirel-test-server" -Embedding)"
                                      "\n");
    recordExitOfActivated(service, dir / "activated.status");

    const std::string config = dir / "bus.conf";
    writeBusConfig(config, dir / "xdg-data/dbus-1/services");
    // The bus's own notices go to standard error; gdbus answers on standard output.
    std::string call = gdbusCommand("DelLink", gvString("http://x/"));
    call.resize(call.size() - std::string(" 2>&1").size());
    EXPECT_EQ(run("timeout 30 dbus-run-session --config-file='" + config + "' -- " + call + " 2>'" +
                      (dir / "bus.err") + "'",
                  &out),
              0)
        << readBytes(dir / "bus.err");
    EXPECT_EQ(out, "()\n");
    // The activated program served the call and quit when its client left.
    EXPECT_TRUE(waitForLine(logPath, "quit"));
    EXPECT_EQ(log(), (std::vector<std::string>{"ready", "del begin http://x/", "del end http://x/",
                                               "start", "quit"}));
    EXPECT_EQ(exitOfActivated(dir / "activated.status"), "0");
}

// A first start on a bus that began before the program's activation folder existed (a
// new user's login): the bus reads the new file at once, not at the next login.
TEST_F(Registration, TheBusKnowsAFirstStartsActivationFileInTheSameSession) {
    const std::string late = dir / "late";
    const std::string config = dir / "late-bus.conf";
    writeBusConfig(config, late + "/dbus-1/services");
    writeBytes(dir / "first.sh",
               "XDG_DATA_HOME='" + late + "' '" + serverPath() +
                   "' -regserver || exit 1\n"
                   "gdbus call --session --dest org.freedesktop.DBus --object-path "
                   "/org/freedesktop/DBus --method org.freedesktop.DBus.ListActivatableNames\n");
    std::string out;
    ASSERT_EQ(run("timeout 30 dbus-run-session --config-file='" + config + "' -- sh '" +
                      (dir / "first.sh") + "' 2>'" + (dir / "bus.err") + "'",
                  &out),
              0)
        << out << readBytes(dir / "bus.err");
    EXPECT_NE(out.find("'mirel.MirelApp'"), std::string::npos) << out;
}

}  // namespace
}  // namespace mirel::test
