// One home per setting: every key of mirel.ini is declared once (catalogue/settingkeys.h)
// and the code reaches the file through those declarations only.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "catalogue/settings.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace mirel::test {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Every source file of src/ but the declarations, with its lines.
std::map<std::string, std::vector<std::string>> sources() {
    std::map<std::string, std::vector<std::string>> out;
    const fs::path src = fs::path(MIREL_SOURCE_DIR) / "src";
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string rel = fs::relative(e.path(), src).string();
        if (rel == "catalogue/settingkeys.h") continue;
        std::vector<std::string>& lines = out[rel];
        std::string line;
        for (char c : readBytes(e.path().string())) {
            if (c != '\n') {
                line += c;
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
    }
    return out;
}

TEST(SettingKeys, EachKeyIsDeclaredOnce) {
    std::set<std::string> keys, ids;
    for (const SettingInfo& k : settingKeys()) {
        EXPECT_TRUE(keys.insert(lower(k.section) + "/" + lower(k.key)).second)
            << "[" << k.section << "] " << k.key << " is declared twice";
        EXPECT_TRUE(ids.insert(std::string(k.id)).second) << k.id;
    }
}

// The keys in the code against the declarations: a string naming a section of
// mirel.ini, or the settings file reached around Settings, is a key with no
// declaration; a declaration the code never names reads nothing.
TEST(SettingKeys, TheCodeNamesEveryKeyByItsDeclaration) {
    // A section's name as declared, or in any case followed by a key: "Main", "main", "x".
    std::set<std::string> sections, folded;
    for (const SettingInfo& k : settingKeys()) {
        sections.insert(std::string(k.section));
        folded.insert(lower(k.section));
    }
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)"(\s*,\s*")?)re");
    const std::regex around(R"(\.profile\(\)|Profile\b.*(kSettingsFileName|mirel\.ini))");
    const std::regex named(R"(setting::(\w+))");
    std::set<std::string> used;
    std::vector<std::string> faults;
    for (const auto& [file, lines] : sources()) {
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const std::string& line = lines[n];
            const std::string where = "src/" + file + ":" + std::to_string(n + 1) + ": ";
            if (startsWith(blankTrim(line), "//")) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
                const std::string text = (*m)[1].str();
                if (sections.count(text) || ((*m)[2].matched && folded.count(lower(text))))
                    faults.push_back(where + "the section \"" + text +
                                     "\" as a string: name the key by its declaration");
            }
            if (std::regex_search(line, around))
                faults.push_back(where + "the settings file read around Settings");
            for (std::sregex_iterator m(line.begin(), line.end(), named), end; m != end; ++m)
                used.insert((*m)[1].str());
        }
    }
    for (const SettingInfo& k : settingKeys())
        if (!used.count(std::string(k.id)))
            faults.push_back("setting::" + std::string(k.id) + " ([" + std::string(k.section) +
                             "] " + std::string(k.key) + ") is declared but never read or written");
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The two keys that had two readers each, as both read them now: the same default,
// the same rules.
TEST(SettingKeys, TypedReadsFollowTheDeclaredRules) {
    TempDir dir;
    const std::string ini = dir / "mirel.ini";
    EXPECT_FALSE(Settings(ini).get(setting::PageSearch));
    EXPECT_EQ(Settings(ini).get(setting::LinkCheckTimeout), 10000);

    writeBytes(ini, crlf({"[main]", " pagesearch = 1 ", "[LINKCHECK]", "Timeout=-5"}));
    const Settings some(ini);
    EXPECT_TRUE(some.get(setting::PageSearch));
    EXPECT_EQ(some.get(setting::LinkCheckTimeout), 1) << "a limit below 1 ms is 1 ms";

    some.set(setting::LinkCheckTimeout, 2500);
    some.set(setting::PageSearch, false);
    EXPECT_EQ(Settings(ini).get(setting::LinkCheckTimeout), 2500);
    EXPECT_FALSE(Settings(ini).get(setting::PageSearch));
}

}  // namespace
}  // namespace mirel::test
