// mirel-native-host as the browser runs it: framed messages on its standard input,
// framed replies on its standard output, relayed to the server on the bus.
#include <cstdint>
#include <cstring>

#include "automation/bus/busfixture.h"

namespace mirel::test {
namespace {

std::string frame(const std::string& json) {
    const auto n = static_cast<std::uint32_t>(json.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + json;
}

std::vector<std::string> replies(const std::string& out) {
    std::vector<std::string> r;
    for (std::size_t at = 0; at + 4 <= out.size();) {
        std::uint32_t n;
        std::memcpy(&n, out.data() + at, 4);
        r.push_back(out.substr(at + 4, n));
        at += 4 + n;
    }
    return r;
}

struct NativeHost : BusTest {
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
    EXPECT_EQ(
        send(frame(R"({"action":"add","link":"http://a/","text":"A \u00e9"})") +
                 frame(R"({"action":"del","link":"http://unwritable/"})") + frame("oops"),
             &status),
        (std::vector<std::string>{
            R"({"ok":true})",
            R"({"error":"Cannot create file /nonexistent/links.htm: No such file or directory","ok":false})",
            R"({"error":"Malformed message: illegal value","ok":false})"}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(log(),
              (std::vector<std::string>{
                  "ready", "raise", "add begin http://a/ | A &#233; | ", "add end http://a/",
                  "start", "del begin http://unwritable/", "del end http://unwritable/", "start"}));
}

TEST_F(NativeHost, BrokenFramesReachNobody) {
    auto server = startServer();
    const std::uint32_t huge = 2 * 1024 * 1024;
    const std::string oversized(reinterpret_cast<const char*>(&huge), 4);
    int status = 0;
    EXPECT_EQ(send(oversized + frame(R"({"action":"del","link":"x"})"), &status),
              std::vector<std::string>{R"({"error":"Message longer than 1 MB","ok":false})"});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(send(frame(R"({"action":"del","link":"x"})").substr(0, 10), &status),
              std::vector<std::string>{R"({"error":"Truncated message","ok":false})"});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(log(), std::vector<std::string>{"ready"});
}

TEST_F(NativeHost, NoProgramToReachIsAnError) {
    const auto r = send(frame(R"({"action":"del","link":"x"})"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].find(R"("ok":false)"), std::string::npos) << r[0];
    EXPECT_NE(r[0].find("mirel.MirelApp"), std::string::npos) << r[0];
}

}  // namespace
}  // namespace mirel::test
