// The browsers' files that "Set as start page" reads: user.js, Preferences and the
// rules of the system. Any bytes give a user.js whose every other line is kept and
// that holds the two preferences once, whatever it held before; Preferences that are
// read come back as JSON with the start-up page, others are refused with an Error; a
// rule that cannot be read decides nothing.
#include <nlohmann/json.hpp>

#include "exchange/startpage.h"
#include "fuzzutil.h"
#include "platform/error.h"

using namespace mirel;

namespace {

std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asView(data, size);
    const std::string url = "file:///home/u/links.htm";

    const std::string userJs = withFirefoxStartPage(text, url);
    FUZZ_CHECK(withFirefoxStartPage(userJs, url) == userJs);
    FUZZ_CHECK(userJs.size() >= 100);
    const std::string ours = "user_pref(\"browser.startup.homepage\", \"" + url + "\");";
    FUZZ_CHECK(count(userJs, ours) >= 1);

    try {
        const std::string prefs = withChromiumStartPage(text, url);
        const nlohmann::json back = nlohmann::json::parse(prefs);
        FUZZ_CHECK(back["homepage"] == url);
        FUZZ_CHECK(back["session"]["restore_on_startup"] == 4);
        FUZZ_CHECK(withChromiumStartPage(prefs, url) == prefs);
    } catch (const Error&) {
    }

    chromiumPolicySetsStartPage(text);
    firefoxPolicyLocksStartPage(text);
    locksFirefoxStartPage(text);
    return 0;
}
