#pragma once
// The main window: lays out its controls (mainlayout.cpp), keeps them private, and
// delegates. Each command group is an object of its own that gets only what it needs;
// the window creates them and connects its controls to them.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "ui/lazydialog.h"
#include "ui/mainwidgets.h"

namespace mirel {

// Held by pointer, so that the files that include this one (every window test among
// them) need not rebuild when the catalogue, the settings or a dialog changes.
class BrowserCommands;
class BrowserHooks;
class BrowserImportCommands;
class CatalogueDocument;
class CatalogueSwitch;
class ConfigPage;
class Desktop;
class ExchangeCommands;
class FindTools;
class FocusRules;
class HelpCommands;
class IconCommands;
class KeyHandler;
class LinkCommands;
class LinkDrops;
class LinkViews;
class OutsideWatch;
class PageCommands;
class Prompter;
class RegistryStore;
class SectionCommands;
class SortCommands;
class StyleSheetCommands;
class StatusLine;
class StyleRuleCommands;
class TLanguage;
class SyncCommands;
class SyncTools;
class TfrAbout;
class TrayIcon;
class UndoHistory;
class WindowClose;
class WindowHooks;
class WindowLanguage;
class WindowPlacement;
class WindowSettings;
class WindowStartUp;
struct EntryDialogs;
struct StyleDialogs;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder` ends in "/". Questions go to `prompter`, side effects on the
    // system to `desktop`; `registry` holds the Favorites folder and the browser keys.
    // `writeHostManifests` runs at the creation, after the browser's context-menu keys.
    TForm1(std::string programFolder, Prompter& prompter, Desktop& desktop, RegistryStore& registry,
           std::function<void()> writeHostManifests = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs are made when first opened, after the window, which owns them.
    void setEntryDialogs(const EntryDialogs& dialogs);
    void setAboutBox(LazyDialog<TfrAbout> about);
    // A dialog just made: its texts in the language in use.
    void translateDialog(QObject* dialog);
    // Makes every dialog not made yet (for tests that look at them all).
    void makeEveryDialog();
    const EntryDialogs& entryDialogs() const { return *dialogs_; }
    // So are the style dialogs.
    void setStyleDialogs(const StyleDialogs& dialogs);

    const std::string& programFolder() const { return folder_; }
    CatalogueDocument& document() { return *doc_; }
    TLanguage& language() { return *language_; }
    WindowSettings& settings() { return *settings_; }
    // The section list and the link views with their rules.
    LinkViews& views() { return *views_; }

    // For the application's wiring of the tray and the automation server.
    BrowserCommands& browser() { return *browser_; }
    BrowserHooks& browserHooks() { return *browserHooks_; }
    WindowHooks& hooks() { return *hooks_; }
    PageCommands& pageCommands() { return *pageCommands_; }
    // The sync of the program folder, for its timer.
    SyncCommands& syncCommands();
    // The close steps, for the end of the session.
    WindowClose& closing() { return *close_; }
    // Asked before the close steps; false keeps the window open.
    void setCloseQuestion(std::function<bool()> question);
    // The tray icon of the program: translated with the window, and asked at each
    // minimise whether a tray shows it.
    void attachTray(TrayIcon& tray);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createCommands(Desktop& desktop, RegistryStore& registry,
                        std::function<void()> writeHostManifests);
    void connectCommands(Desktop& desktop);
    // The window's own wiring: the views, their menus, the status texts, the focus rules.
    void connectViews();
    // What makes a step of the undo history, and Undo and Redo.
    void connectHistory();
    // Other writers' changes: merged in as they come, and the conflict record offered.
    void connectOutside(Desktop& desktop);
    void bindKeys();

    std::string folder_;
    Prompter& prompter_;
    std::unique_ptr<CatalogueDocument> doc_;
    std::unique_ptr<TLanguage> language_;
    std::unique_ptr<WindowSettings> settings_;
    std::unique_ptr<EntryDialogs> dialogs_;
    std::unique_ptr<StyleDialogs> styleDialogs_;
    LazyDialog<TfrAbout> about_;
    MainWidgets ui_;

    std::unique_ptr<LinkViews> views_;
    std::unique_ptr<ConfigPage> config_;
    std::unique_ptr<CatalogueSwitch> catalogueSwitch_;
    std::unique_ptr<SectionCommands> sections_;
    std::unique_ptr<LinkCommands> links_;
    std::unique_ptr<StyleSheetCommands> styleSheet_;
    std::unique_ptr<StyleRuleCommands> styleRules_;
    std::unique_ptr<WindowLanguage> windowLanguage_;
    std::unique_ptr<PageCommands> pageCommands_;
    std::unique_ptr<ExchangeCommands> exchange_;
    std::unique_ptr<BrowserCommands> browser_;
    std::unique_ptr<BrowserHooks> browserHooks_;
    std::unique_ptr<HelpCommands> help_;
    std::unique_ptr<WindowHooks> hooks_;
    std::unique_ptr<WindowPlacement> placement_;
    std::unique_ptr<WindowStartUp> startUp_;
    std::unique_ptr<WindowClose> close_;
    std::unique_ptr<FocusRules> focusRules_;
    StatusLine* status_ = nullptr;
    // Children of the window, which owns them.
    BrowserImportCommands* browserImport_ = nullptr;
    UndoHistory* history_ = nullptr;
    SortCommands* sort_ = nullptr;
    OutsideWatch* outside_ = nullptr;
    IconCommands* icons_ = nullptr;
    LinkDrops* drops_ = nullptr;
    std::unique_ptr<KeyHandler> keys_;
    std::unique_ptr<FindTools> find_;  // search, link check, duplicates
    // Versions, sync and history; first to go, so a sync under way ends first.
    std::unique_ptr<SyncTools> sync_;
};

}  // namespace mirel
