#include "ui/browser/browserimport.h"

#include <QPushButton>
#include <QWidget>

#include "catalogue/document.h"
#include "exchange/browserprofiles.h"
#include "exchange/scriptlinks.h"
#include "lang/language.h"
#include "ui/browser/profilechooser.h"
#include "ui/commandguard.h"
#include "ui/commands/scriptlinksquestion.h"
#include "ui/mainwidgets.h"
#include "ui/prompter.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

// The [Messages] text for `key`; the English one when the language file has none.
QString message(const TLanguage& language, const char* key, const char* english) {
    const std::string text = language.MessageText(key);
    return text == key ? QString::fromUtf8(english) : toQ(text);
}

}  // namespace

BrowserImportCommands::BrowserImportCommands(LinkViews& views, Prompter& prompter,
                                             const TLanguage& language, QWidget& window,
                                             QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), language_(language), window_(window) {}

void BrowserImportCommands::ImportBrowserClick() {
    guarded(prompter_, [this] {
        const ProfileChooserTexts texts{
            message(language_, "ImportBrowser", "Import from browser"),
            message(language_, "BrowserProfile",
                    "The browser profile whose bookmarks are merged into the catalogue (the "
                    "profile is only read; the browser may stay open):"),
            message(language_, "NoBrowserProfile",
                    "No browser profile was found in your home folder. Choose the profile "
                    "folder (it holds places.sqlite or Bookmarks):"),
            message(language_, "OtherFolder", "Other folder...")};
        TfrBrowserProfiles dialog(texts, prompter_, &window_);
        dialog.setProfiles(findBrowserProfiles(BrowserHomes::current()));
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        const std::optional<BrowserProfile> profile = dialog.chosen();
        if (!profile) return;
        // The whole profile is read before anything is merged.
        ScriptLinks scripts;
        importBrowserProfile(*profile, views_.document(), &scripts);
        askForScriptLinks(prompter_, scripts, storeOf(*profile), views_.document());
        views_.RazdelToMain();
        views_.SaveMain();
        views_.LoadMain();
        prompter_.message(QStringLiteral("Done !"));
    });
}

void BrowserImportCommands::connectTo(const MainWidgets& u) {
    connect(u.ImportBrowser, &QAbstractButton::clicked, this,
            &BrowserImportCommands::ImportBrowserClick);
}

}  // namespace mirel
