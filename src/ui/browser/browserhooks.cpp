/*
 * Sets up what browsers find of the program in the system: context-menu entries in the current
 * user's registry, host manifests written by a callback, and the start page in the profiles the
 * user ticks. The registry's start page value and the profiles get the same file URL, built from
 * the page path in the settings. Each profile is handled on its own and the outcomes are gathered,
 * so one that cannot be set does not keep the rest from being tried.
 */
#include "ui/browser/browserhooks.h"

#include <QAction>
#include <QFileInfo>
#include <QUrl>

#include "exchange/browserprofiles.h"
#include "platform/stores/registry.h"
#include "ui/browser/profilechooser.h"
#include "ui/commandguard.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/settings/configpage.h"
#include "ui/uitext.h"

namespace mirel {

namespace {
// Link and image: the contexts the browser offers the items in.
constexpr std::uint32_t kLinkAndImage = 0x22;
}  // namespace

// The folder must end with a separator, as file names are appended to it directly. The manifest
// callback may be empty.
BrowserHooks::BrowserHooks(std::string programFolder, const ConfigPage& config, Prompter& prompter,
                           RegistryStore& registry, std::function<void()> writeHostManifests,
                           QWidget* window, QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), config_(config), prompter_(prompter),
      registry_(registry), writeHostManifests_(std::move(writeHostManifests)), window_(window) {}

void BrowserHooks::registerMenuExtensions() {
    guarded(prompter_, [this] {
        // An existing entry keeps what it holds, even when the program has moved.
        for (const auto& [key, pageFile] : {std::pair{kMenuExtAddKey, "add_to_TB.htm"},
                                            std::pair{kMenuExtDelKey, "del_from_TB.htm"}}) {
            // Checked key by key: if just one of the two entries exists, the other is still
            // created.
            if (registry_.openKey(Hive::CurrentUser, key)) continue;
            registry_.createKey(Hive::CurrentUser, key);
            // A path: kept as the file system's bytes, not through the code page.
            registry_.writeUtf8String(Hive::CurrentUser, key, "", folder_ + pageFile);
            registry_.writeDword(Hive::CurrentUser, key, "contexts", kLinkAndImage);
        }
    });
    // Guarded apart from the menu entries; the test is needed because calling an empty
    // std::function throws.
    if (writeHostManifests_) guarded(prompter_, writeHostManifests_);
}

namespace {

// A proper file URL of the page where Start writes it.
QString pageUrl(const std::string& pagePath) {
    // Made absolute first, since a relative path would give a URL that depends on where it is
    // read.
    const QString absolute = QFileInfo(pathToQ(pagePath)).absoluteFilePath();
    return QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
}

}  // namespace

// Writes the registry value alone; browser profiles are set by mnSetStartClick.
void BrowserHooks::SetIEStartPage(const std::string& pagePath) {
    registry_.writeString(Hive::CurrentUser, kStartPageKey, "Tabrook", fromQ(pageUrl(pagePath)));
}

void BrowserHooks::mnSetStartClick() {
    guarded(prompter_, [this] {
        const ProfileChooserTexts texts{msg(Msg::StartPageCaption), msg(Msg::StartPageProfiles),
                                        msg(Msg::NoStartPageProfile), msg(Msg::OtherFolder)};
        TfrBrowserProfiles dialog(texts, prompter_, window_, ProfileUse::StartPage);
        // Profiles are looked up anew at each click, so one created since the last time is
        // offered.
        dialog.setProfiles(findBrowserProfiles(BrowserHomes::current(), ProfileUse::StartPage));
        // Cancelling leaves here, before the registry or any profile is written.
        if (prompter_.runModal(dialog) != QDialog::Accepted) return;
        const std::string page = config_.pagePath();
        // Written once the dialog is accepted, even if no profile was ticked.
        SetIEStartPage(page);
        const std::string url = pageUrl(page).toStdString();
        QStringList set, notSet;
        for (const BrowserProfile& p : dialog.ticked()) {
            const QString name = QString::fromStdString(describeProfile(p));
            const StartPageOutcome o = setStartPage(p, url, places_);
            // There is no default branch: a kind added later would show up in neither list until
            // it gets a case here.
            switch (o.kind) {
                case StartPageOutcome::Kind::Set:
                    set << name;
                    break;
                case StartPageOutcome::Kind::BrowserRunning:
                    notSet << msg(Msg::StartPageBrowserRunning, name,
                                  QString::fromStdString(p.browser));
                    break;
                case StartPageOutcome::Kind::Overridden:
                    // The detail is a path in this case but an error text for Failed, hence the
                    // two different conversions.
                    notSet << msg(Msg::StartPageRuled, name, pathToQ(o.detail));
                    break;
                case StartPageOutcome::Kind::Failed:
                    notSet << name + QStringLiteral(": ") + errorText(o.detail);
                    break;
            }
        }
        // With two profiles ticked, one set and one whose browser is running, the status bar names
        // the first and the message box the second. With none ticked, the status bar says the page
        // was set nowhere and no box appears.
        emit said(set.isEmpty()
                      ? msg(Msg::StartPageSetNowhere, pathToQ(page))
                      : msg(Msg::StartPageSet, set.join(QStringLiteral(", ")), pathToQ(page)));
        if (!notSet.isEmpty())
            prompter_.message(msg(Msg::StartPageNotSet, notSet.join(QStringLiteral("\n\n"))));
    });
}

void BrowserHooks::connectTo(const MainWidgets& u) {
    connect(u.mnSetStart, &QAction::triggered, this, &BrowserHooks::mnSetStartClick);
}

}  // namespace mirel
