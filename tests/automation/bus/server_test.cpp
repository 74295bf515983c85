// The server on a private session bus, called with gdbus.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <algorithm>

#include "automation/bus/busfixture.h"

namespace mirel::test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The tests that hold a bus connection of their own need an application object.
struct ClientApp {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

QDBusMessage delLinkCall(const QString& address) {
    QDBusMessage m =
        QDBusMessage::createMethodCall("mirel.MirelApp", "/MirelApp", "mirel.IMirelApp", "DelLink");
    m << address;
    return m;
}

// A client with a connection of its own (`name`), which the bus counts as the server's
// client until it disconnects, after one answered call.
QDBusConnection clientAfterCall(const QString& name, const QString& address) {
    QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    EXPECT_EQ(c.call(delLinkCall(address), QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    return c;
}

TEST_F(BusTest, AddLinkRaisesAsksAndWritesThePage) {
    auto server = startServer();
    EXPECT_EQ(call("AddLink", gvString("http://a.example/") + " " + gvString("A site")), "()\n");
    EXPECT_EQ(log(), (Lines{"ready", "raise", "add begin http://a.example/ | A site | ",
                            "add end http://a.example/", "start"}));
}

TEST_F(BusTest, DelLinkNeitherRaisesNorAddsAndWritesThePage) {
    auto server = startServer();
    EXPECT_EQ(call("DelLink", gvString("HTTP://A.example/")), "()\n");
    EXPECT_EQ(log(), (Lines{"ready", "del begin HTTP://A.example/", "del end HTTP://A.example/",
                            "start"}));
}

// Text arrives as UTF-8 and is stored in the code page (windows-1251 here).
TEST_F(BusTest, TextIsConvertedToTheCodePageWithoutLoss) {
    auto server = startServer();
    EXPECT_EQ(
        call("AddLink", gvString("http://x/\xd0\xbd") + " " +
                            gvString("\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8 "
                                     "caf\xc3\xa9 a|b\nc \xf0\x9f\x98\x80")),
        "()\n");
    EXPECT_EQ(
        log().at(2),
        "add begin http://x/\xed | \xcd\xee\xe2\xee\xf1\xf2\xe8 caf&#233; a&#124;b c &#128512; | ");
}

TEST_F(BusTest, AFailureComesBackAsTheErrorText) {
    auto server = startServer();
    int status = 0;
    const std::string out = call("DelLink", gvString("http://unwritable/x"), &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("mirel.Error"), std::string::npos) << out;
    EXPECT_NE(out.find("Cannot create file /nonexistent/links.htm"), std::string::npos) << out;
    // The server goes on serving.
    EXPECT_EQ(call("DelLink", gvString("http://b/")), "()\n");
}

// dbus-send, which sends the arguments as given (gdbus would convert them to the
// introspected signature first).
TEST_F(BusTest, WrongArgumentsAreRefusedAndChangeNothing) {
    auto server = startServer();
    const char* cases[] = {
        "AddLink int32:42 int32:43", "AddLink string:http://a/",
        "AddLink string:a int32:1",  "AddLink string:a string:b string:c",
        "DelLink boolean:true",      "DelLink",
        "DelLink string:a string:b", "Nope string:a",
    };
    for (const char* c : cases) {
        std::string out;
        const int status =
            run("timeout 20 dbus-send --session --print-reply --dest=mirel.MirelApp "
                "/MirelApp mirel.IMirelApp." +
                    std::string(c) + " 2>&1",
                &out);
        EXPECT_NE(status, 0) << c << ": " << out;
        EXPECT_NE(out.find("org.freedesktop.DBus.Error.UnknownMethod"), std::string::npos) << out;
    }
    EXPECT_EQ(log(), Lines{"ready"});
}

// The second call waits for the first one's dialog instead of running inside it, and
// brings that dialog to the front, where the user sees what it waits for.
TEST_F(BusTest, TwoCallsInFlightRunOneAfterTheOther) {
    auto server = startServer();
    Process first({"/bin/sh", "-c",
                   gdbusCommand("AddLink", gvString("http://slow/") + " " + gvString("t")) +
                       " > '" + (dir / "first") + "'"});
    ASSERT_TRUE(waitForLine(logPath, "add begin http://slow/ | t | "));
    // The first call's dialog stays open until this one waits behind it.
    EXPECT_EQ(call("DelLink", gvString("http://second/")), "()\n");
    EXPECT_EQ(first.wait(20s), 0);
    EXPECT_EQ(readBytes(dir / "first"), "()\n");
    EXPECT_EQ(log(), (Lines{"ready", "raise", "add begin http://slow/ | t | ", "front",
                            "add end http://slow/", "start", "del begin http://second/",
                            "del end http://second/"}));
}

// A call that arrives while the window shows a dialog of its own waits for it to close
// instead of opening its own on top.
TEST_F(BusTest, ACallWaitsForTheWindowsOwnDialog) {
    setenv("MIREL_TEST_BUSY", "1", 1);
    auto server = startServer();
    unsetenv("MIREL_TEST_BUSY");
    EXPECT_EQ(call("DelLink", gvString("http://x/")), "()\n");
    EXPECT_EQ(log(),
              (Lines{"ready", "a call waits for the own dialog", "front", "own dialog closed",
                     "del begin http://x/", "del end http://x/", "start"}));
}

// The counted calls answer how many links the user let the program add or delete, so
// the browser can tell a Cancel from a stored link.
TEST_F(BusTest, CountedCallsSayWhatTheUserLetThemDo) {
    auto server = startServer();
    const struct {
        std::string method, args, answer;
    } cases[] = {
        {"AddLinkCounted", gvString("http://a/") + " " + gvString("A"), "(uint32 1,)\n"},
        {"AddLinkCounted", gvString("http://cancel/") + " " + gvString("A"), "(uint32 0,)\n"},
        {"DelLinkCounted", gvString("http://none/"), "(uint32 0,)\n"},
        {"DelLinkCounted", gvString("http://x/xx"), "(uint32 3,)\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.method, c.args), c.answer) << c.args;
    const std::string out = call("DelLinkCounted", gvString("http://unwritable/x"));
    EXPECT_NE(out.find("Cannot create file /nonexistent/links.htm"), std::string::npos) << out;
}

// A client that gave up waiting has left the bus: its call, still waiting behind another
// one's dialog, is dropped instead of opening a dialog nobody waits for.
TEST_F(BusTest, AWaitingCallWhoseClientLeftIsDropped) {
    ClientApp app;
    const std::string release = dir / "release";
    setenv("MIREL_TEST_RELEASE", release.c_str(), 1);
    auto server = startServer();
    unsetenv("MIREL_TEST_RELEASE");
    run("{ " + gdbusCommand("DelLink", gvString("http://hold/")) + "; } > '" + (dir / "first") +
        "' 2>&1 &");
    ASSERT_TRUE(waitForLine(logPath, "del begin http://hold/"));
    QString quitterName;
    {
        QDBusConnection quitter =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "quitter");
        quitterName = quitter.baseService();
        quitter.asyncCall(delLinkCall("http://given-up/"));
        ASSERT_TRUE(waitForLine(logPath, "front")) << "the call did not arrive";
    }
    QDBusConnection::disconnectFromBus("quitter");
    // The first call ends only once the bus knows the client has left: asked after
    // that, the bus tells the server so too.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(quitterName);
        },
        30s))
        << "the bus still has the client";
    writeBytes(release, "");
    // A later call runs once the queue is through.
    EXPECT_EQ(call("DelLink", gvString("http://later/")), "()\n");
    // (Whether the later call came while the first still ran is the machine's business.)
    Lines l = log();
    l.erase(std::remove(l.begin(), l.end(), "front"), l.end());
    EXPECT_EQ(l, (Lines{"ready", "del begin http://hold/", "del end http://hold/",
                        "del begin http://later/", "del end http://later/"}));
}

// The client of the running call gave up (and told its user so): the call's dialog
// closes as cancelled, so nothing is added that its sender believes was not.
TEST_F(BusTest, TheRunningCallsDialogClosesWhenItsClientLeaves) {
    ClientApp app;
    setenv("MIREL_TEST_RELEASE", (dir / "never").c_str(), 1);
    auto server = startServer();
    unsetenv("MIREL_TEST_RELEASE");
    {
        QDBusConnection leaver =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "leaver");
        QDBusMessage m = QDBusMessage::createMethodCall("mirel.MirelApp", "/MirelApp",
                                                        "mirel.IMirelApp", "AddLinkCounted");
        m << QStringLiteral("http://hold/") << QStringLiteral("t");
        leaver.asyncCall(m);
        ASSERT_TRUE(waitForLine(logPath, "add begin http://hold/ | t | "));
    }
    QDBusConnection::disconnectFromBus("leaver");
    ASSERT_TRUE(waitForLine(logPath, "add end http://hold/"));
    // The next call has the window to itself.
    EXPECT_EQ(call("AddLinkCounted", gvString("http://a/") + " " + gvString("A")), "(uint32 1,)\n");
    EXPECT_EQ(log(), (Lines{"ready", "raise", "add begin http://hold/ | t | ", "abandoned",
                            "add end http://hold/", "raise", "add begin http://a/ | A | ",
                            "add end http://a/", "start"}));
}

TEST_F(BusTest, AutomationModeQuitsWhenTheLastClientLeaves) {
    ClientApp app;
    auto server = startServer({"-Embedding"});
    {
        // A client that keeps its connection holds the server.
        QDBusConnection holder = clientAfterCall("holder", "http://held/");
        EXPECT_EQ(call("DelLink", gvString("http://other/")), "()\n");
        EXPECT_EQ(server->wait(500ms), -2) << "quit while a client still holds it";
    }
    QDBusConnection::disconnectFromBus("holder");
    EXPECT_EQ(server->wait(5s), 0);
    EXPECT_EQ(log().back(), "quit");
}

TEST_F(BusTest, NormalModeKeepsRunningWhenClientsLeave) {
    auto server = startServer();
    EXPECT_EQ(call("DelLink", gvString("http://x/")), "()\n");
    EXPECT_EQ(server->wait(700ms), -2);
    EXPECT_EQ(log().back(), "start");
}

TEST_F(BusTest, ASecondStartOnTheSameFolderRaisesTheFirstAndEnds) {
    auto first = startServer();
    Process second({serverPath()});
    EXPECT_EQ(second.wait(10s), 0);
    EXPECT_TRUE(waitForLine(logPath, "raise request"));
    EXPECT_TRUE(waitForLine(logPath, "another instance"));
    // The first one still serves.
    EXPECT_EQ(call("DelLink", gvString("http://x/")), "()\n");
}

// Started by the bus for a client, then by the user: the program stays when the client
// goes, as if the user had started it first.
TEST_F(BusTest, AUsersStartMakesAnAutomationStartANormalOne) {
    ClientApp app;
    auto server = startServer({"-Embedding"});
    {
        QDBusConnection holder = clientAfterCall("holder", "http://held/");
        Process user({serverPath()});
        EXPECT_EQ(user.wait(10s), 0);
        EXPECT_TRUE(waitForLine(logPath, "user start"));
    }
    QDBusConnection::disconnectFromBus("holder");
    // The bus tells the server of the holder's leaving before it passes this call on.
    EXPECT_EQ(call("DelLink", gvString("http://after/")), "()\n");
    EXPECT_EQ(server->wait(0ms), -2) << "it quit";
    const Lines l = log();
    EXPECT_EQ(std::count(l.begin(), l.end(), "quit"), 0);
    EXPECT_EQ(l.back(), "del end http://after/");
}

}  // namespace
}  // namespace mirel::test
