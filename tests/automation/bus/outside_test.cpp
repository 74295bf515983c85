// Text a web page sends through the bus, by gdbus or by the browser's host: what the
// window is handed shows as text on the written page, also after a bookmark export
// and import; addresses that would run code and messages holding a NUL reach nobody.
#include <cstdint>
#include <cstring>

#include "automation/bus/busfixture.h"
#include "support/outsidecases.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

std::string frame(const std::string& json) {
    const auto n = static_cast<std::uint32_t>(json.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + json;
}

std::vector<std::string> hostReplies(const std::string& out) {
    std::vector<std::string> r;
    for (std::size_t at = 0; at + 4 <= out.size();) {
        std::uint32_t n;
        std::memcpy(&n, out.data() + at, 4);
        r.push_back(out.substr(at + 4, n));
        at += 4 + n;
    }
    return r;
}

struct Outside : BusTest {
    // Every outside text with an address beside it, then every address without a
    // title: the pairs a page's links would send.
    struct Pair {
        std::string address, text;
    };
    std::vector<Pair> pairs() const {
        const auto& texts = outsideTexts();
        const auto& addresses = outsideAddresses();
        std::vector<Pair> out;
        for (std::size_t i = 0; i < texts.size(); ++i)
            out.push_back({addresses[i % addresses.size()].address, texts[i].text});
        for (const auto& a : addresses) out.push_back({a.address, ""});
        return out;
    }

    std::vector<std::string> runHost(const std::string& input) {
        writeBytes(dir / "in", input);
        std::string out;
        run("timeout 60 '" + std::string(MIREL_BINARY_DIR) + "/mirel-native-host' < '" +
                (dir / "in") + "' 2>/dev/null",
            &out);
        return hostReplies(out);
    }

    // The links the window was handed ("add begin ADDRESS | TITLE | "), as link lines.
    Lines handedLinks() const {
        Lines out;
        for (const std::string& l : log()) {
            if (l.rfind("add begin ", 0) != 0) continue;
            const std::string rest = l.substr(10);
            const std::size_t bar = rest.find(" | ");
            const std::size_t end = rest.rfind(" | ");
            out.push_back(rest.substr(0, bar) + "|" + rest.substr(bar + 3, end - bar - 3));
        }
        return out;
    }

    // The links stored as handed, written as a page by the real program: only text,
    // and the same after an export and an import.
    void expectTextOnThePage(const Lines& links) {
        ASSERT_EQ(links.size(), pairs().size());
        Lines catalogue = {"[Outside]"};
        catalogue.insert(catalogue.end(), links.begin(), links.end());
        catalogue.emplace_back();  // as the program writes a section
        ProgramCopy p;
        p.setCatalogue(catalogue);
        const Lines markup = p.startAndRead();
        expectOnlyWriterMarkup(markup);
        Lines texts, hrefs;
        const auto& addresses = outsideAddresses();
        for (std::size_t i = 0; i < outsideTexts().size(); ++i) {
            texts.push_back(outsideTexts()[i].text);
            hrefs.push_back(addresses[i % addresses.size()].href);
        }
        for (const auto& a : addresses) {
            texts.push_back(a.href);
            hrefs.push_back(a.href);
        }
        EXPECT_EQ(markupValues(markup, "text a "), texts);
        EXPECT_EQ(markupValues(markup, "attr a href "), hrefs);

        std::string out;
        ASSERT_EQ(p.run("-export-bookmarks '" + p.dir / "out.html" + "'", &out), 0) << out;
        ProgramCopy q;
        q.setCatalogue({});
        ASSERT_EQ(q.run("-import-bookmarks '" + p.dir / "out.html" + "'", &out), 0) << out;
        EXPECT_EQ(readBytes(q.dir / "main.tex"), readBytes(p.dir / "main.tex"));
        q.startAndRead();
        EXPECT_EQ(readBytes(q.page), readBytes(p.page));
    }
};

TEST_F(Outside, TextSentWithGdbusShowsAsTextOnThePage) {
    auto server = startServer();
    for (const Pair& pair : pairs())
        EXPECT_EQ(call("AddLink", gvString(pair.address) + " " + gvString(pair.text)), "()\n")
            << pair.text;
    expectTextOnThePage(handedLinks());
}

TEST_F(Outside, TextSentByTheBrowsersHostShowsAsTextOnThePage) {
    auto server = startServer();
    std::string input;
    for (const Pair& pair : pairs())
        input += frame(R"({"action":"add","link":)" + jsonString(pair.address) + R"(,"text":)" +
                       jsonString(pair.text) + "}");
    const auto replies = runHost(input);
    EXPECT_EQ(replies, std::vector<std::string>(pairs().size(), R"({"added":1,"ok":true})"));
    expectTextOnThePage(handedLinks());
}

// Refused before the window comes up; the extension shows the error's text.
TEST_F(Outside, AddressesThatRunCodeAreRefusedFromEveryClient) {
    auto server = startServer();
    std::string input;
    for (const std::string& address : codeAddresses()) {
        int status = 0;
        const std::string out = call("AddLink", gvString(address) + " " + gvString("t"), &status);
        EXPECT_NE(status, 0) << address;
        EXPECT_NE(out.find("would run code in the start page"), std::string::npos) << out;
        input += frame(R"({"action":"add","link":)" + jsonString(address) + R"(,"text":"t"})");
    }
    for (const std::string& reply : runHost(input)) {
        EXPECT_EQ(reply.rfind(R"({"error":"Refused: the address )", 0), 0u) << reply;
        EXPECT_NE(reply.find(R"(","ok":false})"), std::string::npos) << reply;
    }
    EXPECT_EQ(log(), Lines{"ready"});
}

// A NUL would cut the string on the bus: a DelLink of "http://site/\0anything" would
// offer to delete http://site/.
TEST_F(Outside, AMessageHoldingANulReachesNobody) {
    auto server = startServer();
    const auto replies =
        runHost(frame(R"({"action":"del","link":"http://site/\u0000anything"})") +
                frame(R"({"action":"add","link":"http://nul.example/a\u0000evil","text":"t"})") +
                frame(R"({"action":"del","link":"http://after/"})"));
    ASSERT_EQ(replies.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(replies[i].rfind(R"({"error":"Malformed message: )", 0), 0u) << replies[i];
    EXPECT_EQ(replies[2], R"({"deleted":0,"ok":true})");
    EXPECT_EQ(log(), (Lines{"ready", "del begin http://after/", "del end http://after/"}));
}

}  // namespace
}  // namespace mirel::test
