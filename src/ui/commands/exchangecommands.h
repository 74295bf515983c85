#pragma once
// The Favorites page and the section export: Favorites folder, exchange files and
// reading a page back.
#include <QObject>

#include "ui/prompter.h"

namespace mirel {

struct MainWidgets;
// The exchange-file dialog (*.tex) opening at `folder` with `fileName`.
FileDialogRequest exchangeFileRequest(const QString& folder, const QString& fileName);

// The exchange-file dialogs keep their folder and file name between uses; each show of
// the window sets both folders to the stored one.
struct ExchangeDialogState {
    QString openFolder;
    QString saveFolder;
    QString openFileName;
    QString saveFileName = QStringLiteral("TextExport.tex");
};

class ConfigPage;
class LinkViews;
class Prompter;
class RegistryStore;
class WindowSettings;

class ExchangeCommands : public QObject {
    Q_OBJECT
public:
    ExchangeCommands(LinkViews& views, Prompter& prompter, RegistryStore& registry,
                     WindowSettings& settings, const ConfigPage& config, QObject* parent = nullptr);

    // The dialogs' places, also used by the catalogue's save-elsewhere dialog.
    ExchangeDialogState& dialogs() { return dialogs_; }

    // Runs its commands from the window's actions and controls.
    void connectTo(const MainWidgets& u);

signals:
    // What a command did, for the status bar.
    void said(const QString& text);

public slots:
    // Favorites "Import": merges the Favorites folder.
    void ImportClick();
    // Favorites "Export": writes every section into the Favorites folder.
    void ExportClick();
    // "Import" of a text file: merges an exchange file.
    void ImportTextClick();
    // "Export" of a text file: writes the catalogue as an exchange file.
    void ExportTextClick();
    // Exports the selected section as an exchange file.
    void btExportClick();
    // "Import from html": reads the page file back into an exchange file.
    void sohoBitBtn1Click();
    // Browser bookmark files (bookmarks.html).
    void ImportBookmarksClick();
    // Writes the catalogue as a browser bookmark file.
    void ExportBookmarksClick();

private:
    // After an import: the lists anew, the file written, the catalogue shown again;
    // says how many links came in (`before`: the count before the import).
    void storeImported(std::size_t before);
    std::size_t linkCount() const;

    LinkViews& views_;
    Prompter& prompter_;
    RegistryStore& registry_;
    WindowSettings& settings_;
    const ConfigPage& config_;
    ExchangeDialogState dialogs_;
};

}  // namespace mirel
