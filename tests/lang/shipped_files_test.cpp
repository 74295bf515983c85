// The language files shipped beside the program.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "lang/language.h"
#include "lang/messages.h"
#include "lang/plural.h"
#include "platform/codepage/codepage.h"
#include "platform/stores/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace mirel::test {
namespace {

const std::string kResources = std::string(MIREL_SOURCE_DIR) + "/resources/";
const char* const kFiles[] = {"english.lng", "russian.lng"};

// Paths the language files have always carried for controls this window never had;
// that every other path names a control of the real window is checked in tests/ui.
const std::set<std::string> kPathsWithoutAControl = {
    "Form1.TabSheet3.Caption", "Form1.TabSheet4.Caption", "Form1.nnCompat.Caption"};

// The keys of a section, as written.
std::vector<std::string> sectionKeys(const std::string& bytes,
                                     const std::string& section = "Translations") {
    std::vector<std::string> keys;
    bool in = false;
    for (std::string_view line : words(bytes, "\r\n")) {
        line = blankTrim(line);
        if (startsWith(line, "[")) {
            in = equalsAsciiNoCase(line, "[" + section + "]");
        } else if (in && !startsWith(line, ";") && line.find('=') != std::string_view::npos) {
            keys.emplace_back(blankTrim(line.substr(0, line.find('='))));
        }
    }
    return keys;
}

TEST(ShippedLanguageFiles, CoverEveryPathThatReachesAControl) {
    for (const std::string& path : mainWindowPaths()) {
        if (kPathsWithoutAControl.count(path)) continue;
        for (const char* file : kFiles)
            EXPECT_FALSE(Profile(kResources + file).readString("Translations", path, "").empty())
                << file << ": " << path;
    }
    for (const char* file : kFiles)
        for (const char* key : {"URL", "Description", "Input", "ImportBrowser", "BrowserProfile",
                                "NoBrowserProfile", "OtherFolder"})
            EXPECT_TRUE(Profile(kResources + file).hasKey("Messages", key)) << file << ": " << key;
}

TEST(ShippedLanguageFiles, EnglishNamesEveryPathTheRussianFileChanges) {
    const Profile english(kResources + "english.lng");
    for (const std::string& key : sectionKeys(readBytes(kResources + "russian.lng")))
        EXPECT_FALSE(english.readString("Translations", key, "").empty()) << key;
}

TEST(ShippedLanguageFiles, EveryKeyIsAPathOfTheWindow) {
    for (const char* file : kFiles) {
        const std::vector<std::string> keys = sectionKeys(readBytes(kResources + file));
        EXPECT_FALSE(keys.empty()) << file;
        for (const std::string& key : keys) {
            bool known = false;
            for (const std::string& p : mainWindowPaths())
                known = known || equalsAsciiNoCase(p, key);
            EXPECT_TRUE(known) << file << ": " << key;
        }
    }
}

// The "%1".."%3" a message text holds.
std::set<std::string> placeholders(std::string_view text) {
    std::set<std::string> out;
    for (std::size_t at = text.find('%'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('%', at + 1))
        if (text[at + 1] >= '1' && text[at + 1] <= '3') out.emplace(text.substr(at, 2));
    return out;
}

bool hasWords(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool placeholder = i > 0 && text[i - 1] == '%';
        if (!placeholder && (std::isalpha(c) || c >= 0xC0)) return true;
    }
    return false;
}

bool hasCyrillic(const std::string& cp1251) {
    for (char c : cp1251)
        if (static_cast<unsigned char>(c) >= 0xC0) return true;
    return false;
}

// Every message of the program and every other text of the window has its text in
// both files, naming the same things; the English file holds no Russian text and the
// Russian file translates every message.
TEST(ShippedLanguageFiles, EveryMessageAndControlTextInBothLanguages) {
    for (const char* file : kFiles) {
        const Profile lng(kResources + file);
        const bool russian = std::string(file) == "russian.lng";
        const std::vector<std::string> forms =
            countCategories(lng.readString("Language", "Locale", ""));
        for (const MessageDef& m : programMessages()) {
            // A counted message has a text for each form its language gives a number.
            std::vector<std::string> keys;
            if (!m.counted()) keys.emplace_back(m.key);
            for (const std::string& form : forms)
                if (m.counted()) keys.push_back(std::string(m.key) + "." + form);
            for (const std::string& key : keys) {
                ASSERT_TRUE(lng.hasKey("Messages", key)) << file << ": " << key;
                const std::string text = lng.readString("Messages", key, "");
                EXPECT_FALSE(text.empty()) << file << ": " << key;
                EXPECT_EQ(placeholders(text), placeholders(m.builtIn)) << file << ": " << key;
                // A text of no words ("%1, %2") is the same in every language.
                if (hasWords(text)) {
                    EXPECT_EQ(hasCyrillic(text), russian) << file << ": " << key;
                }
            }
        }
        for (const std::string& path : controlPaths()) {
            const std::string text = lng.readString("Controls", path, "");
            EXPECT_FALSE(text.empty()) << file << ": " << path;
        }
        // Nothing in either section that the program does not ask for.
        for (const std::string& key : sectionKeys(readBytes(kResources + file), "Controls")) {
            bool known = false;
            for (const std::string& p : controlPaths()) known = known || equalsAsciiNoCase(p, key);
            EXPECT_TRUE(known) << file << ": " << key;
        }
        for (const std::string& key : sectionKeys(readBytes(kResources + file), "Messages")) {
            bool known = key == "URL" || key == "Description" || key == "Input";
            for (const MessageDef& m : programMessages()) {
                if (!m.counted()) {
                    known = known || equalsAsciiNoCase(m.key, key);
                    continue;
                }
                for (const std::string& form : forms)
                    known = known || equalsAsciiNoCase(std::string(m.key) + "." + form, key);
            }
            EXPECT_TRUE(known) << file << ": " << key;
        }
    }
    EXPECT_EQ(Profile(kResources + "english.lng").readString("Language", "Locale", ""), "en");
    EXPECT_EQ(Profile(kResources + "russian.lng").readString("Language", "Locale", ""), "ru");
}

// Shipped text files are windows-1251 with CR LF after every line, as the program
// writes them.
TEST(ShippedLanguageFiles, Windows1251WithCrLf) {
    const CodePage cp("windows-1251");
    for (const std::string file :
         {"english.lng", "russian.lng", "user/main.css", "user/main.tex"}) {
        const std::string bytes = readBytes(kResources + file);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << file << " @" << i;
            }
            if (bytes[i] == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << file << " @" << i;
            }
            // 0x98 is the one byte windows-1251 leaves undefined.
            EXPECT_NE(static_cast<unsigned char>(bytes[i]), 0x98) << file << " @" << i;
        }
        EXPECT_TRUE(startsWith(std::string_view(bytes).substr(bytes.size() - 2), "\r\n")) << file;
        EXPECT_EQ(cp.fromUtf16(cp.toUtf16(bytes)), bytes) << file;
    }
    // The Russian file speaks Russian: "Ссылки" on the Link page, with its access key.
    EXPECT_EQ(
        Profile(kResources + "russian.lng").readString("Translations", "Form1.TbLink.Caption", ""),
        "\xD1\xF1\xFB&\xEB\xEA\xE8");
}

}  // namespace
}  // namespace mirel::test
