// The main window's layout: every control carries the name the language files use.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "ui/findwidgets.h"
#include "ui/lazyicon.h"
#include "ui/mainwidgets.h"
#include "ui/syncwidgets.h"
#include "ui/text/textview.h"
#include "ui/views/gridrows.h"
#include "ui/views/linkmodel.h"
#include "ui/views/sectionlist.h"
#include "ui/window/layoutparts.h"
#include "ui/window/toolicons.h"

namespace mirel {

namespace {

// A menu item: the one action of its command, whichever control shows it.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption) {
    // The menu makes and owns the action, so nothing has to delete it. The object name is set
    // apart from the caption, so a translated caption does not change what the item is found by.
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Fills the window's menu bar, which QMainWindow makes on the first call of menuBar(). It has to
// run before buildToolBar, whose buttons are built on the actions stored here; mnFile and mnExit
// are used once more at the end of buildMainWidgets.
void buildMenus(QMainWindow& window, MainWidgets& u) {
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    u.mnFile = bar->addMenu(QStringLiteral("&File"));
    u.mnFile->setObjectName(QStringLiteral("mnFile"));
    u.mnStart = menuItem(u.mnFile, "mnStart", QStringLiteral("&Start"));
    u.mnStart->setShortcut(QKeySequence(Qt::Key_F2));
    // The letter after & picks the item from the open menu. Start already has S here, so Save
    // takes A and Exit takes X; two items sharing a letter would only pass the highlight between
    // them.
    u.mnSave = menuItem(u.mnFile, "mnSave", QStringLiteral("S&ave "));
    u.mnSave->setShortcut(QKeySequence(Qt::Key_F3));
    u.mnFile->addSeparator();
    u.mnExit = menuItem(u.mnFile, "mnExit", QStringLiteral("E&xit"));
    u.mnExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    u.mnEdit = bar->addMenu(QStringLiteral("&Edit"));
    u.mnEdit->setObjectName(QStringLiteral("mnEdit"));
    u.mnUndo = menuItem(u.mnEdit, "mnUndo", QStringLiteral("&Undo"));
    // The standard key brings every binding the platform has for undo, so this is a list of
    // shortcuts and not a single one.
    u.mnUndo->setShortcuts(QKeySequence::Undo);
    u.mnRedo = menuItem(u.mnEdit, "mnRedo", QStringLiteral("&Redo"));
    // Redo names its keys outright, so that both Ctrl+Shift+Z and Ctrl+Y work whatever the
    // platform's standard redo key is.
    u.mnRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    u.mnEdit->addSeparator();
    u.mnSortLinks = menuItem(u.mnEdit, "mnSortLinks", QStringLiteral("&Sort links"));
    u.mnSortLinks->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    u.mnCss = bar->addMenu(QStringLiteral("Css"));
    u.mnCss->setObjectName(QStringLiteral("mnCss"));
    u.mnSaveCss = menuItem(u.mnCss, "mnSaveCss", QStringLiteral("Save"));
    u.mnSaveAsCss = menuItem(u.mnCss, "mnSaveAsCss", QStringLiteral("Save As"));
    u.mnAddStyle = menuItem(u.mnCss, "mnAddStyle", QStringLiteral("Add style"));

    // An action put straight on the menu bar opens no menu: a click on it triggers the command at
    // once.
    u.mnSetStart = bar->addAction(QStringLiteral(" Set IE Tabrook "));
    u.mnSetStart->setObjectName(QStringLiteral("mnSetStart"));

    // A menu, not a button, in spite of its prefix; btNew, btDel and the like in RxPopupMenu2 are
    // likewise actions.
    u.btHelp = bar->addMenu(QStringLiteral("Help"));
    u.btHelp->setObjectName(QStringLiteral("btHelp"));
    u.mnAbout = menuItem(u.btHelp, "mnAbout", QStringLiteral("About"));
    u.mnHelp = menuItem(u.btHelp, "mnHelp", QStringLiteral("Help"));
    u.mnHome = menuItem(u.btHelp, "mnHome", QStringLiteral("Home"));
    u.mnAutor = menuItem(u.btHelp, "mnAutor", QStringLiteral("Autor"));
}

// Builds one fixed bar from buttons that are added as widgets and not as actions, so each keeps
// its own object name and focus policy. The menu actions it shows must already be in `u`.
void buildToolBar(QMainWindow& window, MainWidgets& u) {
    auto* bar = new QToolBar(&window);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window.addToolBar(Qt::TopToolBarArea, bar);
    // The toolbar's buttons show the menus' actions; Color is the toolbar's alone.
    u.btStart =
        commandButton(bar, "btStart", u.mnStart, QStringLiteral("Генерировать страничку\nF2"),
                      themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    u.btSave = commandButton(bar, "btSave", u.mnSave, QStringLiteral("Сохранить конфигурацию\nF3"),
                             themeIcon("document-save", QStyle::SP_DialogSaveButton));
    u.btSaveCss = commandButton(bar, "btSaveCss", u.mnSaveCss, QStringLiteral("Save CSS file"),
                                themeIcon("document-save-as", QStyle::SP_DriveFDIcon));
    // The drawing function itself is handed over, not its result, so the picture is not made here.
    u.btAddStyle = commandButton(bar, "btAddStyle", u.mnAddStyle, QStringLiteral("Add Css file"),
                                 lazyIcon(addStyleIcon));
    u.btColor = commandButton(bar, "btColor", QStringLiteral("Color"), lazyIcon(colourIcon));
    u.btAbout = commandButton(bar, "btAbout", u.mnAbout, QStringLiteral("About"),
                              themeIcon("help-about", QStyle::SP_MessageBoxInformation));
    u.btClose = commandButton(bar, "btClose", u.mnExit, QStringLiteral("Exit"),
                              themeIcon("application-exit", QStyle::SP_DialogCloseButton));
    // Without an icon text of its own an action derives one from its text; once set, it no longer
    // changes with the menu item's caption. The button already shows this action and picks the
    // change up from it.
    u.mnExit->setIconText(QStringLiteral("Exit"));  // the caption its button shows
    // A toolbar passes its button style and icon size only to the buttons it makes from actions. A
    // QToolButton added as a widget keeps its own, which is why the style is set here and the size
    // on each button.
    u.btClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QToolButton* b : {u.btStart, u.btSave, u.btSaveCss, u.btAddStyle, u.btColor, u.btAbout}) {
        // Replaces the click focus that commandButton gave: Tab still reaches these buttons, but a
        // click leaves the focus in the view being edited. A command run from here therefore
        // cannot count on the view having been left first.
        b->setFocusPolicy(Qt::TabFocus);
        b->setIconSize(QSize(24, 24));
        bar->addWidget(b);
    }
    // The empty widget takes all the spare width and so pushes Close to the right end. Close is
    // left out of the loop above because it has to be added after this spacer.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    u.btClose->setFocusPolicy(Qt::TabFocus);
    u.btClose->setIconSize(QSize(24, 24));
    bar->addWidget(u.btClose);
}

// Makes the section list, its context menu and its bar, and returns a layout that no widget owns
// yet; the caller must install it. Until then the widgets are children of `w`.
QLayout* buildSectionColumn(QMainWindow& window, QWidget* w, MainWidgets& u) {
    u.main = new SectionList(w);
    u.main->setObjectName(QStringLiteral("main"));
    // A right click only emits customContextMenuRequested; TForm1::connectViews answers it by
    // opening RxPopupMenu2. The grid does the same with RxPopupMenu1.
    u.main->setContextMenuPolicy(Qt::CustomContextMenu);
    u.RxPopupMenu2 = new QMenu(&window);
    u.RxPopupMenu2->setObjectName(QStringLiteral("RxPopupMenu2"));
    u.btNew = menuItem(u.RxPopupMenu2, "btNew", QStringLiteral("New"));
    u.btDel = menuItem(u.RxPopupMenu2, "btDel", QStringLiteral("Delete"));
    u.btSave1 = menuItem(u.RxPopupMenu2, "btSave1", QStringLiteral("Save"));
    u.btExport = menuItem(u.RxPopupMenu2, "btExport", QStringLiteral("Export"));
    // An action without a hint of its own gives out its text as one; set outright, the hint stays
    // when the caption changes.
    u.btExport->setToolTip(QStringLiteral("Export"));
    u.btRename = menuItem(u.RxPopupMenu2, "btRename", QStringLiteral("Rename"));
    u.RxPopupMenu2->addSeparator();
    u.btStyle = menuItem(u.RxPopupMenu2, "btStyle", QStringLiteral("Свой стиль"));
    u.btRefresh = menuItem(u.RxPopupMenu2, "btRefresh", QStringLiteral("Refresh"));
    u.btRefresh->setToolTip(QStringLiteral("Refresh"));
    // The bar under the list shows the menu's New, Delete and Save; Up and Down are its own.
    u.btNew1 = commandButton(w, "btNew1", u.btNew, QStringLiteral("New item"),
                             themeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    u.btDel1 = commandButton(w, "btDel1", u.btDel, QStringLiteral("Del from list"),
                             themeIcon("list-remove", QStyle::SP_DialogCancelButton));
    u.btUp1 =
        commandButton(w, "btUp1", QStringLiteral("Up"), themeIcon("go-up", QStyle::SP_ArrowUp));
    u.btDown1 = commandButton(w, "btDown1", QStringLiteral("Down"),
                              themeIcon("go-down", QStyle::SP_ArrowDown));
    u.sohoBitBtn3 = commandButton(w, "sohoBitBtn3", u.btSave1, QStringLiteral("Save"),
                                  themeIcon("document-save", QStyle::SP_DialogSaveButton));

    auto* left = new QVBoxLayout;
    left->addWidget(buildSearchBox(w, u.find));
    // The list alone has a stretch factor, so it takes the spare height while the search box and
    // the bar keep theirs.
    left->addWidget(u.main, 1);
    auto* sectionBar = new QHBoxLayout;
    for (QToolButton* b : {u.btNew1, u.btDel1, u.btUp1, u.btDown1, u.sohoBitBtn3})
        sectionBar->addWidget(b);
    sectionBar->addStretch();
    left->addLayout(sectionBar);
    return left;
}

// Puts two views of the links, grid and text, on the tabs of pg1, with their menus and one shared
// bar below. Like buildSectionColumn, it returns a layout that the caller must install.
QLayout* buildLinkColumn(QMainWindow& window, QWidget* w, MainWidgets& u) {
    u.pg1 = new QTabWidget(w);
    u.pg1->setObjectName(QStringLiteral("pg1"));
    // Both tab pages are made without a parent; addTab below gives them to pg1.
    u.tbGrid = new QWidget;
    u.tbGrid->setObjectName(QStringLiteral("tbGrid"));
    u.tbText = new QWidget;
    u.tbText->setObjectName(QStringLiteral("tbText"));
    u.grid = new QTableView(u.tbGrid);
    u.grid->setObjectName(QStringLiteral("grid"));
    // setModel does not take ownership, so the grid is made the model's parent. The model has to
    // be in place before the column width is set, as a header without columns ignores it.
    u.grid->setModel(new LinkTableModel(u.grid));
    u.grid->verticalHeader()->hide();
    // Rows of one height need no measuring, however many there are.
    u.grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    u.grid->horizontalHeader()->setStretchLastSection(false);
    // Together with the single selection below, at most one whole row is selected, never a lone
    // cell or a range.
    u.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    u.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a cell, the platform's edit key or a click on a selected item opens the editor; a
    // double click is not among the triggers. Delete and Insert on the grid are bound to commands
    // in TForm1::bindKeys.
    u.grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    u.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    GridRows(u.grid).setHeader(1, QStringLiteral("URL"));
    GridRows(u.grid).setHeader(2, QStringLiteral("Description"));
    // Columns count from 0, so this is the third one, headed Description.
    u.grid->setColumnWidth(2, 200);
    auto* gridLay = new QVBoxLayout(u.tbGrid);
    gridLay->setContentsMargins(0, 0, 0, 0);
    gridLay->addWidget(u.grid);
    u.text = new TextView(u.tbText);
    u.text->setObjectName(QStringLiteral("text"));
    u.text->setToolTip(QStringLiteral(
        "The section's links, one a line: address|title|description. Tab types a tab; F6 "
        "goes to the section list, Ctrl+Tab to the next page."));
    auto* textLay = new QVBoxLayout(u.tbText);
    textLay->setContentsMargins(0, 0, 0, 0);
    textLay->addWidget(u.text);
    u.pg1->addTab(u.tbGrid, QStringLiteral("grid"));
    u.pg1->addTab(u.tbText, QStringLiteral("text"));
    // Comes after addTab, as a tab widget can only switch to a page it already holds.
    u.pg1->setCurrentWidget(u.tbGrid);

    u.RxPopupMenu1 = new QMenu(&window);
    u.RxPopupMenu1->setObjectName(QStringLiteral("RxPopupMenu1"));
    u.mnEdit1 = menuItem(u.RxPopupMenu1, "mnEdit1", QStringLiteral("Edit"));
    u.mnNew1 = menuItem(u.RxPopupMenu1, "mnNew1", QStringLiteral("New"));
    u.mnDel1 = menuItem(u.RxPopupMenu1, "mnDel1", QStringLiteral("Delete"));
    u.mnSave1 = menuItem(u.RxPopupMenu1, "mnSave1", QStringLiteral("Save"));
    // The bar under the views shows the grid menu's New, Delete and Save; the others are
    // its own.
    u.btClip = commandButton(w, "btClip", QStringLiteral("From Clipboard"),
                             themeIcon("edit-paste", QStyle::SP_FileLinkIcon));
    u.btNew2 = commandButton(w, "btNew2", u.mnNew1, QStringLiteral("New item"),
                             themeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    u.btDel2 = commandButton(w, "btDel2", u.mnDel1, QStringLiteral("Del from list"),
                             themeIcon("list-remove", QStyle::SP_DialogCancelButton));
    u.btDown2 = commandButton(w, "btDown2", QStringLiteral("Down"),
                              themeIcon("go-down", QStyle::SP_ArrowDown));
    u.btUp2 =
        commandButton(w, "btUp2", QStringLiteral("Up"), themeIcon("go-up", QStyle::SP_ArrowUp));
    u.sohoBitBtn2 = commandButton(w, "sohoBitBtn2", u.mnSave1, QStringLiteral("Save"),
                                  themeIcon("document-save", QStyle::SP_DialogSaveButton));
    u.btRefRazd = commandButton(w, "btRefRazd", QStringLiteral("Refresh"),
                                themeIcon("view-refresh", QStyle::SP_BrowserReload));
    // The text view's own menu, wired by connectTextMenu. Its Undo and Redo are separate actions
    // from mnUndo and mnRedo, which drive the catalogue's UndoHistory.
    u.TextMenu = new QMenu(&window);
    u.TextMenu->setObjectName(QStringLiteral("TextMenu"));
    u.mnTextUndo = menuItem(u.TextMenu, "mnTextUndo", QStringLiteral("&Undo"));
    u.mnTextRedo = menuItem(u.TextMenu, "mnTextRedo", QStringLiteral("&Redo"));
    u.TextMenu->addSeparator();
    u.mnTextCut = menuItem(u.TextMenu, "mnTextCut", QStringLiteral("Cu&t"));
    u.mnTextCopy = menuItem(u.TextMenu, "mnTextCopy", QStringLiteral("&Copy"));
    u.mnTextPaste = menuItem(u.TextMenu, "mnTextPaste", QStringLiteral("&Paste"));
    u.mnTextDelete = menuItem(u.TextMenu, "mnTextDelete", QStringLiteral("Delete"));
    u.TextMenu->addSeparator();
    u.mnTextSelectAll = menuItem(u.TextMenu, "mnTextSelectAll", QStringLiteral("Select All"));

    auto* right = new QVBoxLayout;
    right->addWidget(withSearchResults(u.pg1, u.find), 1);
    auto* linkBar = new QHBoxLayout;
    // Up before Down, as on the section list's bar.
    for (QToolButton* b :
         {u.btClip, u.btNew2, u.btDel2, u.btUp2, u.btDown2, u.sohoBitBtn2, u.btRefRazd})
        linkBar->addWidget(b);
    linkBar->addStretch();
    right->addLayout(linkBar);
    return right;
}

// Builds both columns, then places them, then chains the tab order, which needs the widgets of
// both. The page is returned without a parent and gets one from addTab in buildMainWidgets.
QWidget* buildLinkPage(QMainWindow& window, MainWidgets& u) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("tbLink"));
    QLayout* left = buildSectionColumn(window, w, u);
    QLayout* right = buildLinkColumn(window, w, u);
    auto* lay = new QHBoxLayout(w);
    auto* leftBox = new QWidget(w);
    // Installing the layout moves the column's widgets from `w` into leftBox, so one fixed width
    // holds for all of them.
    leftBox->setLayout(left);
    // The left column stays 210 pixels wide; when the window grows by 100, the right column, which
    // has the stretch, gets all 100.
    leftBox->setFixedWidth(210);
    // A layout installed on a widget gets the style's margins by default, which would set this
    // column in from the right one; only the page's own margins remain.
    left->setContentsMargins(0, 0, 0, 0);
    right->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(leftBox);
    lay->addLayout(right, 1);
    // Tab reads the page left to right: the search, the sections and their bar, then on
    // into the links and their bar; never from the sections' bar back up to the search.
    const std::vector<QWidget*> order = {u.find.SearchField,
                                         u.main,
                                         u.btNew1,
                                         u.btDel1,
                                         u.btUp1,
                                         u.btDown1,
                                         u.sohoBitBtn3,
                                         u.find.SearchResults,
                                         u.grid,
                                         u.text,
                                         u.pg1,
                                         u.btClip,
                                         u.btNew2,
                                         u.btDel2,
                                         u.btUp2,
                                         u.btDown2,
                                         u.sohoBitBtn2,
                                         u.btRefRazd};
    // Each call puts the second widget right after the first, so the pairs must run from front to
    // back: 18 widgets make 17 calls, starting with SearchField to main. A new control on this
    // page needs its place in the list.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return w;
}

}  // namespace

// A flat picture button that shows `action`: a click triggers it, and the button takes
// its hint, picture and state from it. The button keeps its own object name, by which
// the language files address its hint. Buttons take the focus when clicked, so that
// leaving a view takes it back before the command runs.
QToolButton* commandButton(QWidget* parent, const char* name, QAction* action, const QString& hint,
                           const QIcon& icon) {
    // Hint and picture are stored on the action, not on the button. If two buttons were made for
    // one action, the later call would change both, so each action is given to one button here.
    action->setToolTip(hint);
    action->setIcon(icon);
    action->setIconVisibleInMenu(false);  // menus show no pictures
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // From here on the button follows the action: disabling the action greys out the button and
    // its menu item together.
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    // A QToolButton takes focus only by Tab unless told otherwise, so focus by click has to be
    // asked for. buildToolBar sets its buttons back to Tab alone.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setIconSize(QSize(20, 20));
    return b;
}

// A command that only its button shows: the action, nameless, is the button's own.
QToolButton* commandButton(QWidget* parent, const char* name, const QString& hint,
                           const QIcon& icon) {
    // The button does not exist yet, so `parent` owns the action for the moment; below it is
    // handed to the button, and the two are deleted together.
    auto* action = new QAction(parent);
    QToolButton* b = commandButton(parent, name, action, hint, icon);
    action->setParent(b);
    return b;
}

// Builds the whole window in order of need: menus, the toolbar on their actions, the pages, the
// status bar, then the additions to these. The widgets belong to their Qt parents under the
// window; the returned struct only gives access to them.
MainWidgets buildMainWidgets(QMainWindow& window) {
    MainWidgets u;
    buildMenus(window, u);
    buildToolBar(window, u);

    u.page = new QTabWidget(&window);
    u.page->setObjectName(QStringLiteral("page"));
    u.TabSheet1 = buildConfigPage(u);
    u.tbLink = buildLinkPage(window, u);
    u.TabSheet2 = buildFavoritesPage(u);
    // The order of these calls is the order of the tabs: Config is 0, Link 1, Favorites 2.
    u.page->addTab(u.TabSheet1, QStringLiteral("Config"));
    u.page->addTab(u.tbLink, QStringLiteral("Link"));
    u.page->addTab(u.TabSheet2, QStringLiteral("Favorites"));
    // The Link page is laid out from the start, so the grid has its real width when
    // the column widths are computed from it.
    u.page->setCurrentWidget(u.tbLink);
    window.setCentralWidget(u.page);

    window.statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    window.statusBar()->setSizeGripEnabled(true);
    u.StatusCatalogue = new QLabel(window.statusBar());
    u.StatusCatalogue->setObjectName(QStringLiteral("StatusCatalogue"));
    // Permanent widgets sit at the right end, where a temporary status message does not cover
    // them.
    window.statusBar()->addPermanentWidget(u.StatusCatalogue);
    u.StatusConflicts = new QToolButton(window.statusBar());
    u.StatusConflicts->setObjectName(QStringLiteral("StatusConflicts"));
    u.StatusConflicts->setText(QStringLiteral("Conflicts..."));
    u.StatusConflicts->setAutoRaise(true);
    // Hidden until TForm1::connectOutside hears of recorded conflicts. That handler stores the
    // record's path on the button before showing it, and a click opens that path, so the button
    // should not be shown earlier.
    u.StatusConflicts->hide();
    window.statusBar()->addPermanentWidget(u.StatusConflicts);
    // These three calls come last because they work on finished parts: the File menu and its Exit
    // item, the section list's menu, the status bar and the toolbar's Save button.
    addFindItems(u.mnFile, u.mnExit, u.RxPopupMenu2, u.find);
    addCheckProgress(window.statusBar(), u.find);
    addSyncControls(window, u.mnFile, u.mnExit, u.btSave, u.sync);
    return u;
}

}  // namespace mirel
