// Language files: any bytes translate a window of the main window's controls, with
// the main window's paths and every key of the file as paths; a pass ends or stops at
// a value that is no integer, with that error. Whatever it sets comes from the file,
// list items are trimmed, and a second pass over the same file changes nothing more.
#include <algorithm>
#include <set>
#include <string_view>

#include "fuzzutil.h"
#include "lang/fakecomponents.h"
#include "lang/language.h"
#include "platform/error.h"
#include "platform/stores/profile.h"
#include "platform/text.h"

using namespace mirel;
using test::FakeValue;
using test::FakeWindow;

namespace {

// The main window's controls (the last head of each path names one) with text
// properties, and a few of the other kinds.
void build(FakeWindow& w) {
    std::set<std::string> made;
    for (const std::string& path : mainWindowPaths()) {
        const std::size_t last = path.rfind('.');
        const std::size_t head = path.rfind('.', last - 1);
        const std::string name = path.substr(head + 1, last - head - 1);
        if (made.insert(asciiUpper(name)).second) w.control(name, "", "");
    }
    w.add("col", {{"Value", 3}, {"Caption", std::string("Columns")}});
    w.add("Lang", {{"Items", std::vector<std::string>{"English"}}, {"Text", std::string()}});
    w.add("Timer1", {{"Interval", test::OtherValue{1.5}}});
}

std::vector<FakeValue> state(const FakeWindow& w) {
    std::vector<FakeValue> out;
    for (const auto& c : w.owned)
        for (const auto& [name, value] : c->props) out.push_back(value);
    return out;
}

std::string withTabs(std::string v) {
    std::replace(v.begin(), v.end(), '~', '\t');
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::scratchFolder() + "fuzz.lng";
    fuzz::putFile(file, fuzz::asView(data, size));
    const Profile profile(file);
    const auto translations = profile.readSection("Translations");

    FakeWindow window;
    build(window);
    const std::vector<FakeValue> before = state(window);
    TLanguage lang(&window);
    std::vector<std::string> paths = mainWindowPaths();
    std::set<std::string> values;
    for (const auto& [key, value] : translations) {
        paths.push_back(key);
        values.insert(withTabs(value));
    }
    lang.setProperties(paths);
    lang.setSeparator(profile.readString("Messages", "Separator", ","));
    bool after = false;
    lang.OnAfterTranslation = [&after](TLanguage&) { after = true; };
    lang.setLanguageFile(file);

    auto pass = [&]() -> bool {
        after = false;
        try {
            lang.Translate();
        } catch (const Error& e) {
            const std::string_view what = e.what(), tail = "' is not a valid integer value";
            FUZZ_CHECK(what.size() > tail.size() && what.front() == '\'' &&
                       what.substr(what.size() - tail.size()) == tail);
            FUZZ_CHECK(!after);
            return false;
        }
        FUZZ_CHECK(after);
        return true;
    };
    const bool finished = pass();

    // Every value that changed came from the file.
    const std::vector<FakeValue> once = state(window);
    for (std::size_t i = 0; i < once.size(); ++i) {
        if (once[i] == before[i]) continue;
        if (const auto* text = std::get_if<std::string>(&once[i])) {
            FUZZ_CHECK(values.count(*text));
        } else if (const auto* items = std::get_if<std::vector<std::string>>(&once[i])) {
            for (const std::string& item : *items) {
                FUZZ_CHECK(blankTrim(item) == item);
                FUZZ_CHECK(item.find(lang.Separator()) == std::string::npos);
            }
        }
    }

    FUZZ_CHECK(pass() == finished);
    FUZZ_CHECK(state(window) == once);

    // A message the file lacks is its key.
    for (const char* key : {"URL", "Separator", "", "no such key"})
        if (!profile.hasKey("Messages", key)) FUZZ_CHECK(lang.MessageText(key) == key);
    return 0;
}
