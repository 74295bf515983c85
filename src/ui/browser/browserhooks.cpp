#include "ui/browser/browserhooks.h"

#include <QAction>
#include <QFileInfo>
#include <QUrl>

#include "platform/stores/registry.h"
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

BrowserHooks::BrowserHooks(std::string programFolder, const ConfigPage& config, Prompter& prompter,
                           RegistryStore& registry, std::function<void()> writeHostManifests,
                           QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), config_(config), prompter_(prompter),
      registry_(registry), writeHostManifests_(std::move(writeHostManifests)) {}

void BrowserHooks::registerMenuExtensions() {
    guarded(prompter_, [this] {
        // An existing entry keeps what it holds, even when the program has moved.
        for (const auto& [key, pageFile] : {std::pair{kMenuExtAddKey, "add_to_TB.htm"},
                                            std::pair{kMenuExtDelKey, "del_from_TB.htm"}}) {
            if (registry_.openKey(Hive::CurrentUser, key)) continue;
            registry_.createKey(Hive::CurrentUser, key);
            // A path: kept as the file system's bytes, not through the code page.
            registry_.writeUtf8String(Hive::CurrentUser, key, "", folder_ + pageFile);
            registry_.writeDword(Hive::CurrentUser, key, "contexts", kLinkAndImage);
        }
    });
    if (writeHostManifests_) guarded(prompter_, writeHostManifests_);
}

void BrowserHooks::SetIEStartPage(const std::string& pagePath) {
    // A proper file URL of the page where Start writes it.
    const QString absolute = QFileInfo(pathToQ(pagePath)).absoluteFilePath();
    const QString url = QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
    registry_.writeString(Hive::CurrentUser, kStartPageKey, "Tabrook", fromQ(url));
}

void BrowserHooks::mnSetStartClick() {
    guarded(prompter_, [this] {
        SetIEStartPage(config_.pagePath());
        emit said(msg(Msg::StartPageSet, pathToQ(config_.pagePath())));
    });
}

void BrowserHooks::connectTo(const MainWidgets& u) {
    connect(u.mnSetStart, &QAction::triggered, this, &BrowserHooks::mnSetStartClick);
}

}  // namespace mirel
