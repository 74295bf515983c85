// The shipped language files over the real main window, through the Qt side of the
// translator (the window's own Language box comes separately).
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "lang/language.h"
#include "platform/text.h"
#include "platform/profile.h"
#include "ui/qtcomponents.h"
#include "ui/uitext.h"
#include "uifixture.h"

namespace mirel::test {
namespace {

const std::string kResources = std::string(MIREL_SOURCE_DIR) + "/resources/";

class ShippedTranslation : public WindowTest {
protected:
    struct Reached {
        std::string path;
        ComponentRef target;
        std::string property;
    };

    // The paths that reach a text property of the window, with what they reach.
    std::vector<Reached> reachable(QtComponents& c) {
        std::vector<Reached> out;
        for (const std::string& path : mainWindowPaths()) {
            std::vector<std::string_view> parts = words(path, ".");
            const ComponentRef target = c.findComponent(parts[parts.size() - 2]);
            const std::string property(parts.back());
            if (target && c.kind(target, property) == PropertyKind::Text)
                out.push_back({path, target, property});
        }
        return out;
    }
    void expectTexts(QtComponents& c, const std::string& file) {
        const Profile lng(kResources + file);
        for (const Reached& r : reachable(c)) {
            std::string want = lng.readString("Translations", r.path, "");
            for (char& ch : want)
                if (ch == '~') ch = '\t';
            EXPECT_EQ(toQ(c.text(r.target, r.property)), toQ(want)) << file << ": " << r.path;
        }
    }
};

TEST_F(ShippedTranslation, RussianThenEnglishGivesTheEnglishTextsBack) {
    TForm1& w = start();
    QtComponents components(&w);
    TLanguage lang(&components);
    lang.setProperties(mainWindowPaths());
    EXPECT_GE(reachable(components).size(), 50u) << "the window's controls are found by name";

    lang.setLanguageFile(kResources + "russian.lng");
    lang.Translate();
    expectTexts(components, "russian.lng");
    EXPECT_EQ(w.page->tabText(w.page->indexOf(w.tbLink)), QStringLiteral("Ссылки"));
    EXPECT_EQ(w.btNew1->toolTip(), QStringLiteral("Новый раздел"));
    EXPECT_EQ(w.mnFile->title(), QStringLiteral("&Файл"));

    lang.setLanguageFile(kResources + "english.lng");
    lang.Translate();
    expectTexts(components, "english.lng");
    EXPECT_EQ(w.page->tabText(w.page->indexOf(w.tbLink)), QStringLiteral("Link"));
    EXPECT_EQ(w.btStyle->text(), QStringLiteral("Individual st&yle"));
}

TEST_F(ShippedTranslation, TheDialogsOfTheWindowAreNotTranslated) {
    TForm1& w = start();
    QtComponents components(&w);
    // The entry dialogs belong to the window but keep their own controls: their OK
    // button is not the Favorites page's "sohoBitBtn1".
    EXPECT_EQ(QtComponents::object(components.findComponent("sohoBitBtn1")), w.sohoBitBtn1);
    EXPECT_FALSE(components.findComponent("edit"));
}

}  // namespace
}  // namespace mirel::test
