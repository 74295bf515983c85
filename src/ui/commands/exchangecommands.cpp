#include "ui/commands/exchangecommands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <optional>

#include "catalogue/document.h"
#include "exchange/bookmarks.h"
#include "exchange/favorites.h"
#include "exchange/pageimport.h"
#include "exchange/scriptlinks.h"
#include "exchange/textexchange.h"
#include "page/targetguard.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"
#include "ui/commandguard.h"
#include "ui/commands/scriptlinksquestion.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/progressview.h"
#include "ui/prompter.h"
#include "ui/settings/configpage.h"
#include "ui/settings/windowsettings.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

const QString kExportSuffix = QStringLiteral("tex");
const QString kBookmarksName = QStringLiteral("bookmarks.html");
// Links named one by one in a message box; the command line names every one.
constexpr std::size_t kReportedLinks = 25;

// The stored Favorites folder; when none is stored, or the stored one is not there
// (the command would do nothing and still say "Done !"), the folder the user picks,
// which is stored for the next time. Nothing when the user cancels: no command then
// searches the current folder or writes at the root.
std::optional<std::string> favoritesPath(Prompter& prompter, RegistryStore& reg) {
    std::string path = favoritesFolder(reg);
    if (!path.empty() && directoryExists(path)) return path;
    const QString chosen = prompter.folder(msg(Msg::FavoritesFolder), pathToQ(homeFolder()));
    if (chosen.isEmpty()) return std::nullopt;
    path = qToPath(chosen);
    if (!directoryExists(path)) throw Error("Cannot open folder " + path);
    setFavoritesFolder(reg, path);
    return path;
}

// Remembers the folder and name the user chose, so the dialog opens there next time.
void remember(const QString& chosen, QString& folder, QString& fileName) {
    const QFileInfo info(chosen);
    folder = info.absolutePath();
    fileName = info.fileName();
}

}  // namespace

FileDialogRequest exchangeFileRequest(const QString& folder, const QString& fileName) {
    return {QString(), QDir(folder).filePath(fileName), msg(Msg::ExportFiles), kExportSuffix};
}

ExchangeCommands::ExchangeCommands(LinkViews& views, Prompter& prompter, RegistryStore& registry,
                                   WindowSettings& settings, const ConfigPage& config,
                                   QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), registry_(registry), settings_(settings),
      config_(config) {}

std::size_t ExchangeCommands::linkCount() const {
    std::size_t n = 0;
    for (const Section& s : views_.document().sections()) n += s.links.size();
    return n;
}

void ExchangeCommands::storeImported(std::size_t before) {
    views_.RazdelToMain();
    views_.SaveMain();
    views_.LoadMain();
    const std::size_t now = linkCount();
    emit said(msgCount(Msg::LinksImported, now > before ? now - before : 0));
}

void ExchangeCommands::ImportClick() {
    guarded(prompter_, [this] {
        const auto path = favoritesPath(prompter_, registry_);
        if (!path) return;
        bool imported;
        const std::size_t before = linkCount();
        ScriptLinks scripts;
        {
            const auto view = prompter_.progress(msg(Msg::ImportingFavorites));
            imported = ImportFolder(*path, views_.document(), progressTo(*view), &scripts);
        }
        if (!imported) {
            prompter_.message(msg(Msg::ImportCancelled));
            emit said(msg(Msg::ImportCancelled));
            return;
        }
        askForScriptLinks(prompter_, scripts, "the Favorites folder " + *path, views_.document());
        storeImported(before);
        prompter_.message(msg(Msg::Done));
    });
}

void ExchangeCommands::ExportClick() {
    guarded(prompter_, [this] {
        const auto path = favoritesPath(prompter_, registry_);
        if (!path) return;
        ExportCount count;
        {
            const auto view = prompter_.progress(msg(Msg::ExportingFavorites));
            count = ExportFavorites(*path, views_.document(), progressTo(*view));
        }
        // Each shortcut is then wholly old or wholly new; the user learns how far it got.
        QString told;
        if (count.stopped)
            told = msgCount(Msg::ExportCancelled, count.links, QString::number(count.written));
        // No link is left out without a word.
        if (!count.notWritten.empty()) {
            if (!told.isEmpty()) told += QStringLiteral("\n\n");
            told += messageToQ(notWrittenReport(count, *path, kReportedLinks));
        }
        prompter_.message(told.isEmpty() ? msg(Msg::Done) : told);
        emit said(told.isEmpty() ? msg(Msg::ExportedTo, pathToQ(*path)) : told);
    });
}

void ExchangeCommands::ImportTextClick() {
    guarded(prompter_, [this] {
        ExchangeDialogState& dialogs = dialogs_;
        const QString chosen =
            prompter_.openFile(exchangeFileRequest(dialogs.openFolder, dialogs.openFileName));
        if (chosen.isEmpty()) return;
        remember(chosen, dialogs.openFolder, dialogs.openFileName);
        const std::size_t before = linkCount();
        importExchangeLines(readImportLines(qToPath(chosen)), views_.document());
        storeImported(before);
        prompter_.message(msg(Msg::Done));
    });
}

void ExchangeCommands::ExportTextClick() {
    guarded(prompter_, [this] {
        ExchangeDialogState& dialogs = dialogs_;
        const QString chosen =
            prompter_.saveFile(exchangeFileRequest(dialogs.saveFolder, dialogs.saveFileName));
        if (chosen.isEmpty()) return;
        remember(chosen, dialogs.saveFolder, dialogs.saveFileName);
        checkWriteTarget(qToPath(chosen), guardedFilesFor(views_.document()), "the exchange file");
        writeLines(qToPath(chosen), exportCatalogueLines(views_.document()));
        // The folder is remembered once the export is there, as code-page text like
        // every other setting; not remembering it is no failure of the export.
        QString told = msg(Msg::Done);
        try {
            const std::string folder = storablePath(folderOf(qToPath(chosen)), "the settings file");
            if (Settings* file = settings_.file()) file->writeSavePath(folder);
        } catch (const Error& e) {
            told += QStringLiteral("\n\n") + msg(Msg::FolderNotRemembered, errorText(e.what()));
        }
        prompter_.message(told);
        emit said(msg(Msg::ExportedTo, chosen));
    });
}

void ExchangeCommands::btExportClick() {
    guarded(prompter_, [this] {
        ExchangeDialogState& dialogs = dialogs_;
        const int index = views_.selectedSection();
        // No selection ends here with the list-index error, before any dialog.
        const std::vector<std::string> lines = exportSectionLines(views_.document(), index);
        dialogs.saveFileName = views_.sectionText(index) + QStringLiteral(".tex");
        const QString chosen =
            prompter_.saveFile(exchangeFileRequest(dialogs.saveFolder, dialogs.saveFileName));
        if (chosen.isEmpty()) return;
        remember(chosen, dialogs.saveFolder, dialogs.saveFileName);
        checkWriteTarget(qToPath(chosen), guardedFilesFor(views_.document()), "the exchange file");
        writeLines(qToPath(chosen), lines);
        emit said(msg(Msg::SectionExported,
                      QStringLiteral("«") + views_.sectionText(index) + QStringLiteral("»"),
                      chosen));
    });
}

void ExchangeCommands::sohoBitBtn1Click() {
    guarded(prompter_, [this] {
        // The same path Start writes the page to.
        const std::string page = config_.pagePath();
        checkWriteTarget(exchangeNameFor(page), guardedFilesFor(views_.document()),
                         "the exchange file");
        const std::string written = importPage(page);
        prompter_.message(msg(Msg::DonePageImport, pathToQ(written)));
        emit said(msg(Msg::PageImported, pathToQ(written)));
    });
}

void ExchangeCommands::ImportBookmarksClick() {
    guarded(prompter_, [this] {
        ExchangeDialogState& dialogs = dialogs_;
        const QString chosen =
            prompter_.openFile({QString(), QDir(dialogs.openFolder).filePath(kBookmarksName),
                                msg(Msg::BookmarkFiles), QStringLiteral("html")});
        if (chosen.isEmpty()) return;
        dialogs.openFolder = QFileInfo(chosen).absolutePath();
        const std::size_t before = linkCount();
        ScriptLinks scripts;
        importBookmarks(qToPath(chosen), views_.document(), {}, &scripts);
        askForScriptLinks(prompter_, scripts, qToPath(chosen), views_.document());
        storeImported(before);
        prompter_.message(msg(Msg::Done));
    });
}

void ExchangeCommands::ExportBookmarksClick() {
    guarded(prompter_, [this] {
        ExchangeDialogState& dialogs = dialogs_;
        const QString chosen =
            prompter_.saveFile({QString(), QDir(dialogs.saveFolder).filePath(kBookmarksName),
                                msg(Msg::BookmarkFiles), QStringLiteral("html")});
        if (chosen.isEmpty()) return;
        dialogs.saveFolder = QFileInfo(chosen).absolutePath();
        checkWriteTarget(qToPath(chosen), guardedFilesFor(views_.document()), "the bookmark file");
        exportBookmarks(qToPath(chosen), views_.document());
        prompter_.message(msg(Msg::Done));
        emit said(msg(Msg::ExportedTo, chosen));
    });
}

void ExchangeCommands::connectTo(const MainWidgets& u) {
    connect(u.Import, &QAbstractButton::clicked, this, &ExchangeCommands::ImportClick);
    connect(u.Export, &QAbstractButton::clicked, this, &ExchangeCommands::ExportClick);
    connect(u.ImportText, &QAbstractButton::clicked, this, &ExchangeCommands::ImportTextClick);
    connect(u.ExportText, &QAbstractButton::clicked, this, &ExchangeCommands::ExportTextClick);
    connect(u.sohoBitBtn1, &QAbstractButton::clicked, this, &ExchangeCommands::sohoBitBtn1Click);
    connect(u.ImportBookmarks, &QAbstractButton::clicked, this,
            &ExchangeCommands::ImportBookmarksClick);
    connect(u.ExportBookmarks, &QAbstractButton::clicked, this,
            &ExchangeCommands::ExportBookmarksClick);
    connect(u.btExport, &QAction::triggered, this, &ExchangeCommands::btExportClick);
}

}  // namespace mirel
