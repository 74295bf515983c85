// The texts of the search, the link check and the duplicates are in both language
// files, with the same places for the numbers, and the window reads them from there.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <filesystem>

#include "lang/language.h"
#include "platform/stores/profile.h"
#include "support/testutil.h"
#include "ui/search/findtexts.h"
#include "ui/uitext.h"

namespace mirel {
namespace {

const std::string kResources = std::string(MIREL_SOURCE_DIR) + "/resources/";

QStringList placesIn(const QString& text) {
    QStringList out;
    for (const auto& m : QRegularExpression(QStringLiteral("%[0-9vmp]")).globalMatch(text))
        out << m.captured();
    out.sort();
    return out;
}

TEST(FindTexts, EveryTextIsInBothLanguageFiles) {
    for (const char* file : {"english.lng", "russian.lng"}) {
        const Profile lng(kResources + file);
        for (const auto& [key, english] : findMessages()) {
            const std::string text = lng.readString("Messages", key, "");
            EXPECT_NE(text, "") << file << " has no " << key;
            EXPECT_EQ(placesIn(toQ(text)), placesIn(QString::fromUtf8(english)))
                << file << ": " << key;
            if (std::string(file) == "english.lng") {
                EXPECT_EQ(text, english) << key;
            }
        }
    }
}

TEST(FindTexts, TheWindowsLanguageFileIsReadAndEnglishStandsInForWhatIsMissing) {
    test::TempDir dir;
    std::filesystem::copy_file(kResources + "russian.lng", dir / "russian.lng");
    TLanguage language;
    language.setLanguageFile(dir / "russian.lng");
    EXPECT_EQ(findText(language, "FindCount"), QStringLiteral("Найдено: %1"));
    language.setLanguageFile(dir / "none.lng");
    EXPECT_EQ(findText(language, "FindCount"), QStringLiteral("%1 found"));
}

}  // namespace
}  // namespace mirel
