#pragma once
// The Favorites page and the section export: Favorites folder, exchange files and
// reading a page back.
#include <QObject>

#include "ui/prompter.h"

namespace mirel {

// The exchange-file dialog (*.tex) opening at `folder` with `fileName`.
FileDialogRequest exchangeFileRequest(const QString& folder, const QString& fileName);

class ConfigPage;
class LinkViews;
class Prompter;
class RegistryStore;
struct WindowSession;

class ExchangeCommands : public QObject {
    Q_OBJECT
public:
    ExchangeCommands(LinkViews& views, Prompter& prompter, RegistryStore& registry,
                     WindowSession& session, const ConfigPage& config, QObject* parent = nullptr);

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
    WindowSession& session_;
    const ConfigPage& config_;
};

}  // namespace mirel
