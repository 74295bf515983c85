#include "ui/window/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "catalogue/document.h"
#include "lang/language.h"
#include "platform/folder/progfolder.h"
#include "ui/browser/browsercommands.h"
#include "ui/browser/browserhooks.h"
#include "ui/browser/browserimport.h"
#include "ui/commandguard.h"
#include "ui/commands/exchangecommands.h"
#include "ui/commands/helpcommands.h"
#include "ui/commands/linkcommands.h"
#include "ui/commands/linkdrops.h"
#include "ui/commands/pagecommands.h"
#include "ui/commands/sectioncommands.h"
#include "ui/commands/sortcommands.h"
#include "ui/commands/stylerulecommands.h"
#include "ui/commands/stylesheetcommands.h"
#include "ui/desktop.h"
#include "ui/dialogs/aboutbox.h"
#include "ui/dialogs/entrydialogs.h"
#include "ui/dialogs/styledialogs.h"
#include "ui/keys/focusexit.h"
#include "ui/keys/focusrules.h"
#include "ui/keys/keyboardpaths.h"
#include "ui/keys/keyhandler.h"
#include "ui/language/windowlanguage.h"
#include "ui/linkcheck/duplicatecommands.h"
#include "ui/linkcheck/iconcommands.h"
#include "ui/linkcheck/linkcheckcommands.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/search/searchcommands.h"
#include "ui/session/catalogueswitch.h"
#include "ui/session/closing.h"
#include "ui/session/outsidewatch.h"
#include "ui/session/startup.h"
#include "ui/settings/configpage.h"
#include "ui/settings/placement.h"
#include "ui/settings/screenfit.h"
#include "ui/settings/windowsettings.h"
#include "ui/sync/historycommands.h"
#include "ui/sync/synccommands.h"
#include "ui/sync/synctools.h"
#include "ui/text/textmenu.h"
#include "ui/text/textview.h"
#include "ui/tray/trayicon.h"
#include "ui/tray/windowhooks.h"
#include "ui/uitext.h"
#include "ui/undo/undohistory.h"
#include "ui/views/linkviews.h"
#include "ui/views/sectionlist.h"
#include "ui/window/findtools.h"
#include "ui/window/statusline.h"
#include "ui/window/toolicons.h"
#include "ui/window/viewlook.h"

namespace mirel {

TForm1::TForm1(std::string programFolder, Prompter& prompter, Desktop& desktop,
               RegistryStore& registry, std::function<void()> writeHostManifests, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(programFolder)), prompter_(prompter),
      doc_(std::make_unique<CatalogueDocument>(folder_)), language_(std::make_unique<TLanguage>()),
      settings_(std::make_unique<WindowSettings>(resolveInFolder(folder_, kSettingsFileName))),
      dialogs_(std::make_unique<EntryDialogs>()), styleDialogs_(std::make_unique<StyleDialogs>()) {
    setObjectName(QStringLiteral("Form1"));
    // "[*]" shows the mark of a catalogue with changes not saved.
    setWindowTitle(QStringLiteral("MIREL[*]"));
    setWindowIcon(programIcon());
    setMinimumSize(640, 480);
    // The toolbar's menu would offer only a nameless switch to hide it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    prompter_.setParentWindow(this);
    setMessageLanguage(language_.get());
    ui_ = buildMainWidgets(*this);
    status_ = new StatusLine(*this);
    setUpViewLook(ui_.main, ui_.grid);
    createCommands(desktop, registry, std::move(writeHostManifests));
    connectCommands(desktop);
    bindKeys();
    browserHooks_->registerMenuExtensions();
    placement_->restore(*this);
}

TForm1::~TForm1() {
    if (prompter_.parentWindow() == this) prompter_.setParentWindow(nullptr);
    releaseMessageLanguage(language_.get());
}

void TForm1::attachTray(TrayIcon& tray) {
    windowLanguage_->addTranslated(tray.icon());
    windowLanguage_->addTranslated(tray.menu());
    hooks_->setTrayPresent([] { return TrayIcon::available(); });
}

void TForm1::setEntryDialogs(const EntryDialogs& dialogs) { *dialogs_ = dialogs; }

void TForm1::setStyleDialogs(const StyleDialogs& dialogs) { *styleDialogs_ = dialogs; }

void TForm1::setAboutBox(LazyDialog<TfrAbout> about) {
    about_ = about;
    help_->setAboutBox(std::move(about));
}

void TForm1::translateDialog(QObject* dialog) { windowLanguage_->translateDialog(dialog); }

void TForm1::makeEveryDialog() {
    dialogs_->newRazdel.get();
    dialogs_->newAddr.get();
    dialogs_->addToRazd.get();
    styleDialogs_->editStyle.get();
    styleDialogs_->style.get();
    styleDialogs_->color.get();
    about_.get();
}

SyncCommands& TForm1::syncCommands() { return sync_->sync(); }

void TForm1::setCloseQuestion(std::function<bool()> question) {
    close_->setCloseQuestion(std::move(question));
}

void TForm1::createCommands(Desktop& desktop, RegistryStore& registry,
                            std::function<void()> writeHostManifests) {
    views_ = std::make_unique<LinkViews>(*doc_, *language_, prompter_, ui_.main, ui_.grid, ui_.text,
                                         ui_.tbText);
    config_ = std::make_unique<ConfigPage>(ui_.config);
    sections_ = std::make_unique<SectionCommands>(*views_, prompter_, *dialogs_, *language_);
    links_ = std::make_unique<LinkCommands>(*views_, prompter_, desktop, *dialogs_,
                                            ui_.config.ConfirmDel);
    styleSheet_ = std::make_unique<StyleSheetCommands>(folder_, *doc_, prompter_,
                                                       ui_.config.combocss, ui_.Memo1);
    styleRules_ =
        std::make_unique<StyleRuleCommands>(*views_, prompter_, *styleDialogs_, ui_.Memo1);
    windowLanguage_ =
        std::make_unique<WindowLanguage>(folder_, this, *language_, ui_.config.Lang, prompter_);
    pageCommands_ = std::make_unique<PageCommands>(folder_, *views_, *config_, *settings_,
                                                   ui_.Memo1, prompter_);
    exchange_ =
        std::make_unique<ExchangeCommands>(*views_, prompter_, registry, *settings_, *config_);
    catalogueSwitch_ =
        std::make_unique<CatalogueSwitch>(*views_, ui_.config.tex, prompter_, exchange_->dialogs());
    browser_ = std::make_unique<BrowserCommands>(*this, *views_, *pageCommands_, *dialogs_,
                                                 prompter_, desktop);
    browserHooks_ = std::make_unique<BrowserHooks>(folder_, *config_, prompter_, registry,
                                                   std::move(writeHostManifests), this);
    help_ = std::make_unique<HelpCommands>(folder_, prompter_, desktop);
    hooks_ = std::make_unique<WindowHooks>(*this);
    placement_ = std::make_unique<WindowPlacement>(resolveInFolder(folder_, kSettingsFileName));
    startUp_ = std::make_unique<WindowStartUp>(ui_, *settings_, exchange_->dialogs(), *config_,
                                               *views_, *catalogueSwitch_, *styleSheet_,
                                               *windowLanguage_, prompter_);
    close_ = std::make_unique<WindowClose>(*this, *settings_, exchange_->dialogs(), *views_,
                                           *pageCommands_, *placement_, prompter_);
    focusRules_ = std::make_unique<FocusRules>(this, ui_.grid, ui_.tbText, ui_.config.tex);
    find_ = std::make_unique<FindTools>(*views_, *language_, prompter_, desktop, *settings_, ui_);
    // Owned by the window as its children.
    browserImport_ = new BrowserImportCommands(*views_, prompter_, *language_, *this, this);
    history_ = new UndoHistory(*views_, this);
    sort_ = new SortCommands(*views_, *history_, prompter_, this);
    outside_ = new OutsideWatch(*views_, *history_, prompter_, this);
    icons_ = new IconCommands(folder_, *views_, prompter_, *settings_, ui_.find, this);
    drops_ = new LinkDrops(
        *this, ui_.main, ui_.grid, *views_, *history_, prompter_,
        [this](const std::string& address, const std::string& title) {
            // One add at a time, as from the tray or the browser.
            if (!browser_->isBusy()) browser_->AddLink(address, title, {});
        },
        this);
    sync_ = std::make_unique<SyncTools>(*views_, prompter_, *pageCommands_, *settings_, ui_.sync);
}

namespace {

// What a command group did, heard in one place: the status line says it, and when the
// group changes the catalogue (`history` given), the undo history ends a step there.
template <class Group>
void reportFrom(Group* group, StatusLine* status, UndoHistory* history) {
    QObject::connect(group, &Group::said, status, &StatusLine::say);
    if (history) QObject::connect(group, &Group::said, history, &UndoHistory::record);
}

}  // namespace

void TForm1::connectCommands(Desktop& desktop) {
    // Each command group runs its commands from the window's actions and controls.
    pageCommands_->connectTo(ui_);
    help_->connectTo(ui_);
    browser_->connectTo(ui_);
    browserHooks_->connectTo(ui_);
    styleSheet_->connectTo(ui_);
    styleRules_->connectTo(ui_);
    windowLanguage_->connectTo(ui_);
    sections_->connectTo(ui_);
    links_->connectTo(ui_);
    connectTextMenu(ui_);
    exchange_->connectTo(ui_);
    browserImport_->connectTo(ui_);
    find_->connectTo(ui_);
    sort_->connectTo(ui_);
    sync_->connectTo(ui_);
    icons_->connectTo(ui_);
    // Icons fetched are a version of their own for the sync.
    connect(icons_, &IconCommands::iconsKept, &sync_->sync(), &SyncCommands::keepVersion);
    connect(ui_.mnExit, &QAction::triggered, this, &QWidget::close);
    connectViews();
    connectHistory();
    connectOutside(desktop);

    // The changes of the catalogue are steps of the undo history; the style sheet, the
    // page, the start page and the history's own reports are not.
    reportFrom(sections_.get(), status_, history_);
    reportFrom(links_.get(), status_, history_);
    reportFrom(exchange_.get(), status_, history_);
    reportFrom(styleRules_.get(), status_, history_);
    reportFrom(browser_.get(), status_, history_);
    reportFrom(catalogueSwitch_.get(), status_, history_);
    reportFrom(sort_, status_, history_);
    reportFrom(drops_, status_, history_);
    // What the link check's and the duplicates' lists change is a step of its own.
    reportFrom(&find_->check(), status_, history_);
    reportFrom(&find_->duplicates(), status_, history_);
    reportFrom(&sync_->sync(), status_, history_);
    reportFrom(&sync_->history(), status_, history_);
    reportFrom(pageCommands_.get(), status_, nullptr);
    reportFrom(styleSheet_.get(), status_, nullptr);
    reportFrom(browserHooks_.get(), status_, nullptr);
    reportFrom(icons_, status_, nullptr);
    reportFrom(history_, status_, nullptr);
    reportFrom(outside_, status_, nullptr);  // its merges are steps of their own
}

void TForm1::connectViews() {
    connect(ui_.main, &SectionList::currentRowChanged, views_.get(), &LinkViews::mainClick);
    connect(ui_.main, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ui_.RxPopupMenu2->popup(ui_.main->viewport()->mapToGlobal(p));
    });
    connect(ui_.grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ui_.RxPopupMenu1->popup(ui_.grid->viewport()->mapToGlobal(p));
    });
    // The status bar says which catalogue is in use; after Start, where the page went.
    connect(views_.get(), &LinkViews::catalogueInUse, ui_.StatusCatalogue, &QLabel::setText);
    StatusLine* status = status_;
    connect(pageCommands_.get(), &PageCommands::pageWritten, status,
            [status](const QString& path) { status->say(msg(Msg::PageWritten, path)); });
    connect(pageCommands_.get(), &PageCommands::pageFailed, status,
            [status](const QString& why) { status->say(msg(Msg::PageNotWritten, why)); });
    // Captions the window sets itself follow a change of language at once.
    connect(windowLanguage_.get(), &WindowLanguage::translated, views_.get(),
            &LinkViews::showHeaders);
    connect(windowLanguage_.get(), &WindowLanguage::translated, status, &StatusLine::retranslate);
    connect(focusRules_.get(), &FocusRules::gridLeft, views_.get(), &LinkViews::gridExit);
    connect(focusRules_.get(), &FocusRules::textLeft, views_.get(), &LinkViews::tbTextExit);
    connect(focusRules_.get(), &FocusRules::catalogueFieldLeft, catalogueSwitch_.get(),
            &CatalogueSwitch::texExit);
}

void TForm1::connectHistory() {
    UndoHistory* history = history_;
    // The views' edits are one step when taken back; Start takes back what is typed in
    // the view with the focus.
    connect(focusRules_.get(), &FocusRules::gridLeft, history, &UndoHistory::recordEdits);
    connect(focusRules_.get(), &FocusRules::textLeft, history, &UndoHistory::recordEdits);
    connect(pageCommands_.get(), &PageCommands::pageWritten, history, &UndoHistory::recordEdits);
    connect(pageCommands_.get(), &PageCommands::pageFailed, history, &UndoHistory::recordEdits);
    // The section selected when a step begins is the one an undo selects again.
    connect(ui_.main, &SectionList::currentRowChanged, history,
            [history] { history->record(msg(Msg::CatalogueChanged)); });
    connect(ui_.mnUndo, &QAction::triggered, history,
            [this, history] { guarded(prompter_, [history] { history->undo(); }); });
    connect(ui_.mnRedo, &QAction::triggered, history,
            [this, history] { guarded(prompter_, [history] { history->redo(); }); });
    connect(history, &UndoHistory::modifiedChanged, this, &QWidget::setWindowModified);
    sections_->setUnsavedCheck([history] {
        history->record(msg(Msg::CatalogueChanged));
        return history->modified();
    });
}

void TForm1::connectOutside(Desktop& desktop) {
    // Other writers' changes are merged in, shown, undoable and said.
    OutsideWatch* outside = outside_;
    connect(views_.get(), &LinkViews::catalogueInUse, outside, &OutsideWatch::watchCatalogue);
    QToolButton* conflicts = ui_.StatusConflicts;
    connect(outside, &OutsideWatch::conflictsRecorded, conflicts, [conflicts](const QString& path) {
        conflicts->setProperty("record", path);
        conflicts->show();
    });
    connect(conflicts, &QToolButton::clicked, this, [conflicts, &desktop] {
        desktop.openUrl(QUrl::fromLocalFile(conflicts->property("record").toString()));
    });
}

void TForm1::bindKeys() {
    const Qt::KeyboardModifiers any = Qt::KeyboardModifierMask;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QWidget* grid = ui_.grid;
    const QWidget* memo = ui_.Memo1;
    const QWidget* text = ui_.text;
    const QWidget* chooser = ui_.config.combocss;
    // Start is the default button, except where Enter means something itself: the
    // multi-line fields, a button, a grid cell being edited, and the style sheet
    // chooser, where it opens the name typed.
    // Nor on the Config page, where Enter ends the typing in a field: it does not
    // write the page.
    const QWidget* configPage = ui_.TabSheet1;
    auto startsOnEnter = [grid, memo, text, chooser, configPage](const QWidget* focus) {
        return !(qobject_cast<const QPlainTextEdit*>(focus) || isWithin(focus, memo) ||
                 isWithin(focus, text) || qobject_cast<const QAbstractButton*>(focus) ||
                 (focus != grid && isWithin(focus, grid)) || isWithin(focus, chooser) ||
                 isWithin(focus, configPage));
    };
    auto noTextEdited = [](const QWidget* focus) { return !editsText(focus); };
    SectionCommands* s = sections_.get();
    LinkCommands* l = links_.get();
    BrowserCommands* b = browser_.get();
    PageCommands* p = pageCommands_.get();
    // clang-format off
    std::vector<KeyBinding> table = {
        {{Qt::Key_Delete}, none, any, KeyHandler::on(ui_.main), [s] { s->btDel1Click(); }},
        {{Qt::Key_Delete}, none, any, KeyHandler::on(grid), [l] { l->btDel2Click(); }},
        {{Qt::Key_Insert}, none, any, KeyHandler::on(ui_.main), [s] { s->btNew1Click(); }},
        // Where text is edited (a field, a text view, a cell editor) the paste keys
        // paste at the caret; elsewhere they add the clipboard's address.
        {{Qt::Key_Insert}, Qt::ShiftModifier, any, noTextEdited, [b] { b->FromClipClick(); }},
        {{Qt::Key_V}, Qt::ControlModifier, none, noTextEdited, [b] { b->FromClipClick(); }},
        {{Qt::Key_Insert}, none, any, KeyHandler::on(grid), [l] { l->btNew2Click(); }},
        {{Qt::Key_Return, Qt::Key_Enter}, none, Qt::ShiftModifier, startsOnEnter,
         [p] { p->btStartClick(); }},
        // Alt+Up and Alt+Down move the selected section, or link, one place.
        {{Qt::Key_Up}, Qt::AltModifier, none, KeyHandler::on(ui_.main), [s] { s->moveSelectedUp(); }},
        {{Qt::Key_Down}, Qt::AltModifier, none, KeyHandler::on(ui_.main), [s] { s->moveSelectedDown(); }},
        {{Qt::Key_Up}, Qt::AltModifier, none, KeyHandler::on(grid), [l] { l->btUp2Click(); }},
        {{Qt::Key_Down}, Qt::AltModifier, none, KeyHandler::on(grid), [l] { l->btDown2Click(); }},
    };
    // clang-format on
    // The search's keys come first: Enter in its field or list is no Start.
    std::vector<KeyBinding> searchKeys = find_->search().keys();
    table.insert(table.begin(), searchKeys.begin(), searchKeys.end());
    for (KeyBinding& k : focusExitKeys(ui_.grid)) table.push_back(std::move(k));
    for (KeyBinding& k : pageSwitchKeys(ui_.page)) table.push_back(std::move(k));
    for (KeyBinding& k : paneCycleKeys(
             {ui_.page, ui_.tbLink, ui_.main, ui_.pg1, ui_.tbGrid, ui_.grid, ui_.tbText, ui_.text}))
        table.push_back(std::move(k));
    keys_ = std::make_unique<KeyHandler>(this, std::move(table));
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window restored from minimised, by the system or from the tray, is no new showing.
    if (e->spontaneous()) return;
    if (hooks_->returningFromTray()) return;
    // Once the window system has framed the window, the frame too is kept on the screen.
    keepOnScreenWhenFramed(*this);
    guarded(prompter_, [this] { startUp_->FormShow(); });
    sync_->sync().armTimer();
}

void TForm1::closeEvent(QCloseEvent* e) { close_->closeEvent(e); }

}  // namespace mirel
