// mirel-native-host as the browser runs it: framed messages on its standard input,
// framed replies on its standard output, relayed to the server on the bus.
#include <cstdint>
#include <cstring>

#include <QCoreApplication>
#include <QDBusConnection>

#include "automation/bus/busfixture.h"
#include "nmhost/relay.h"

namespace mirel::test {
namespace {

// The length counts bytes, not characters, and goes out in the machine's own byte order, as
// browsers send it. On a little-endian machine "oops" becomes 04 00 00 00 and then its four
// letters.
std::string frame(const std::string& json) {
    const auto n = static_cast<std::uint32_t>(json.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + json;
}

std::vector<std::string> replies(const std::string& out) {
    std::vector<std::string> r;
    // Fewer than four bytes left over end the walk without a reply. A body shorter than its length
    // says is kept as far as it goes, since substr stops at the end.
    for (std::size_t at = 0; at + 4 <= out.size();) {
        std::uint32_t n;
        // Copied rather than read through a pointer cast, because a frame may start at an
        // unaligned offset.
        std::memcpy(&n, out.data() + at, 4);
        r.push_back(out.substr(at + 4, n));
        at += 4 + n;
    }
    return r;
}

struct NativeHost : BusTest {
    // One host process gets the whole input from a file, so it meets end of input right after the
    // last frame. The call returns once the host has ended.
    std::vector<std::string> send(const std::string& input, int* status = nullptr) {
        writeBytes(dir / "in", input);
        std::string out;
        const int rc = run("timeout 20 '" + std::string(MIREL_BINARY_DIR) +
                               "/mirel-native-host' < '" + (dir / "in") + "' 2>/dev/null",
                           &out);
        if (status) *status = rc;
        return replies(out);
    }
};

TEST_F(NativeHost, RelaysToTheProgramAndPassesTheAnswerBack) {
    auto server = startServer();
    int status = -1;
    // The third frame is well framed but not JSON. It gets an error in its turn, and the status of
    // 0 shows that such a body does not count as a broken stream.
    EXPECT_EQ(
        send(frame(R"({"action":"add","link":"http://a/","text":"A \u00e9"})") +
                 frame(R"({"action":"del","link":"http://unwritable/x"})") + frame("oops"),
             &status),
        (std::vector<std::string>{
            R"({"added":1,"ok":true})",
            R"({"error":"Cannot create file /nonexistent/links.htm: No such file or directory","ok":false})",
            R"({"error":"Malformed message: illegal value","ok":false})"}));
    EXPECT_EQ(status, 0);
    // The e9 escape arrives as &#233; (hex e9 is 233). Only the add raises the window, and "oops"
    // leaves no line.
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "ready", "raise", "add begin http://a/ | A &#233; | ", "add end http://a/",
                         "start", "del begin http://unwritable/x", "del end http://unwritable/x",
                         "start"}));
}

// The browser's page tells a Cancel (or No) from a link stored or deleted.
TEST_F(NativeHost, TheAnswerSaysWhatTheUserLetTheProgramDo) {
    auto server = startServer();
    // A count of 0 still comes with ok true: the user's refusal is an answer, not an error.
    EXPECT_EQ(send(frame(R"({"action":"add","link":"http://cancel/","text":"T"})") +
                   frame(R"({"action":"del","link":"http://none/"})") +
                   frame(R"({"action":"del","link":"http://x/x"})")),
              (std::vector<std::string>{R"({"added":0,"ok":true})", R"({"deleted":0,"ok":true})",
                                        R"({"deleted":2,"ok":true})"}));
}

// The host waits for the program a bounded time and then says why there is no answer.
TEST_F(NativeHost, AProgramThatDoesNotAnswerInTimeGetsAClearReply) {
    const std::string release = dir / "release";
    // Set before the server starts, so that it inherits the path, and unset right after, so that
    // later children do not.
    setenv("MIREL_TEST_RELEASE", release.c_str(), 1);
    auto server = startServer();
    unsetenv("MIREL_TEST_RELEASE");
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive it.
    QCoreApplication app(argc, argv);
    nmhost::Request r;
    r.action = nmhost::Request::Add;
    r.link = QStringLiteral("http://hold/");
    // The scripted dialog stays open until the release file exists: the wait always
    // runs out, however fast the machine.
    const nmhost::Outcome o = nmhost::relay(r, QDBusConnection::sessionBus(), 300);
    // Only now may the dialog finish; written before the relay, the file would let an answer
    // arrive in time.
    writeBytes(release, "");
    EXPECT_EQ(o.error.toStdString(),
              "Tabrook did not answer within 1 second. Its window may be waiting for you behind "
              "other windows: finish or cancel its dialog there (a link you confirm there is "
              "added), then try again here if you need to.");
    EXPECT_FALSE(o.count);
}

TEST_F(NativeHost, BrokenFramesReachNobody) {
    auto server = startServer();
    const std::uint32_t huge = 2 * 1024 * 1024;
    const std::string oversized(reinterpret_cast<const char*>(&huge), 4);
    int status = 0;
    // The length alone is refused, with no such body sent. The valid frame behind it gets no
    // reply, as the host stops there.
    EXPECT_EQ(send(oversized + frame(R"({"action":"del","link":"x"})"), &status),
              std::vector<std::string>{R"({"error":"Message longer than 1 MB","ok":false})"});
    EXPECT_EQ(status, 1);
    // Ten bytes are the length and the first 6 of the 27 bytes it announces.
    EXPECT_EQ(send(frame(R"({"action":"del","link":"x"})").substr(0, 10), &status),
              std::vector<std::string>{R"({"error":"Truncated message","ok":false})"});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(log(), std::vector<std::string>{"ready"});
}

TEST_F(NativeHost, NoProgramToReachIsAnError) {
    // No server is started here. The error need only name the bus name that was not reached.
    const auto r = send(frame(R"({"action":"del","link":"x"})"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].find(R"("ok":false)"), std::string::npos) << r[0];
    EXPECT_NE(r[0].find("mirel.MirelApp"), std::string::npos) << r[0];
}

}  // namespace
}  // namespace mirel::test
