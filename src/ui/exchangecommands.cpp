// The Favorites page and the section export: Favorites folder, exchange files and
// reading a page back.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <optional>

#include "exchange/favorites.h"
#include "exchange/pageimport.h"
#include "exchange/textexchange.h"
#include "platform/codepage.h"
#include "platform/progfolder.h"
#include "platform/registry.h"
#include "platform/textfile.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/uitext.h"

namespace mirel {

namespace {

const QString kDone = QStringLiteral("Done !");
const QString kExportFilter = QStringLiteral("Export files (*.tex)");
const QString kExportSuffix = QStringLiteral("tex");

// The stored Favorites folder; when none is stored, the folder the user picks, which
// is stored for the next time. Nothing when the user cancels: no command then
// searches the current folder or writes at the root.
std::optional<std::string> favoritesPath(Prompter& prompter) {
    RegistryStore reg;
    std::string path = favoritesFolder(reg);
    if (!path.empty()) return path;
    const QString chosen = prompter.folder(QStringLiteral("Favorites"), pathToQ(homeFolder()));
    if (chosen.isEmpty()) return std::nullopt;
    path = qToPath(chosen);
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

void TForm1::ImportClick() {
    guarded([this] {
        const auto path = favoritesPath(prompter_);
        if (!path) return;
        ImportFolder(*path, doc_);
        RazdelToMain();
        SaveMain();
        LoadMain();
        prompter_.message(kDone);
    });
}

void TForm1::ExportClick() {
    guarded([this] {
        const auto path = favoritesPath(prompter_);
        if (!path) return;
        ExportFavorites(*path, doc_);
        prompter_.message(kDone);
    });
}

void TForm1::ImportTextClick() {
    guarded([this] {
        const QString chosen = prompter_.openFile(
            {QString(), QDir(exchange_.openFolder).filePath(exchange_.openFileName), kExportFilter,
             kExportSuffix});
        if (chosen.isEmpty()) return;
        remember(chosen, exchange_.openFolder, exchange_.openFileName);
        importExchangeLines(readLines(qToPath(chosen)), doc_);
        RazdelToMain();
        SaveMain();
        LoadMain();
        prompter_.message(kDone);
    });
}

void TForm1::ExportTextClick() {
    guarded([this] {
        const QString chosen = prompter_.saveFile(
            {QString(), QDir(exchange_.saveFolder).filePath(exchange_.saveFileName), kExportFilter,
             kExportSuffix});
        if (chosen.isEmpty()) return;
        remember(chosen, exchange_.saveFolder, exchange_.saveFileName);
        const std::vector<std::string> lines = exportCatalogueLines(doc_);
        // The folder is stored first, so a failed write still leaves it for next time.
        // Stored as code-page text like every other setting.
        const std::string folder = CodePage::active().fromFileName(folderOf(qToPath(chosen)));
        savePath_ = folder;
        if (settings_) settings_->writeSavePath(folder);
        writeLines(qToPath(chosen), lines);
        prompter_.message(kDone);
    });
}

void TForm1::btExportClick() {
    guarded([this] {
        const int index = selectedSection();
        // No selection ends here with the list-index error, before any dialog.
        const std::vector<std::string> lines = exportSectionLines(doc_, index);
        exchange_.saveFileName = main->item(index)->text() + QStringLiteral(".tex");
        const QString chosen = prompter_.saveFile(
            {QString(), QDir(exchange_.saveFolder).filePath(exchange_.saveFileName), kExportFilter,
             kExportSuffix});
        if (chosen.isEmpty()) return;
        remember(chosen, exchange_.saveFolder, exchange_.saveFileName);
        writeLines(qToPath(chosen), lines);
    });
}

void TForm1::sohoBitBtn1Click() {
    guarded([this] {
        // The same path Start writes the page to.
        const std::string written = importPage(qToPath(name_->text()));
        prompter_.message(QStringLiteral("Done\n\rImport file ") + pathToQ(written));
    });
}

}  // namespace mirel
