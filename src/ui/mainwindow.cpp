// The main window's layout: every control carries the name the language files use.
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/entrydialogs.h"
#include "ui/gridrows.h"
#include "ui/prompter.h"

namespace mirel {

namespace {

// The icon theme is asked first, and where it has no icon of that name the style's standard
// picture is used. The style comes from qApp, so the application object must exist before a window
// is built.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QLatin1String(name), qApp->style()->standardIcon(fallback));
}

// A flat picture button with a hint. The buttons under the views take the focus when
// clicked, so that leaving a view takes it back before the button's command runs.
QToolButton* pictureButton(QWidget* parent, const char* name, const QString& hint,
                           const QIcon& icon) {
    // The parent owns the button. Size 20 and StrongFocus suit the bars on the Link page;
    // buildLayout replaces both on the four toolbar buttons after this returns.
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setIconSize(QSize(20, 20));
    return b;
}

// The menu creates and owns the action, so nothing has to delete it. The item does nothing until
// connectCommands ties its triggered signal to a slot.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The order matters: setEditable(true) creates the line edit, and with it a default completer, so
// the completer can be taken off only afterwards. NoInsert keeps Enter from adding the typed text
// to the drop-down list.
QComboBox* editableCombo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);  // every keystroke is the name as typed
    return c;
}

// With wrapping off, one line on screen is one line of the text, and a long line scrolls sideways
// instead of breaking.
QPlainTextEdit* plainEditor(QWidget* parent, const char* name) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setWordWrapMode(QTextOption::NoWrap);
    return e;
}

}  // namespace

// doc_ is built from folder_ and not from programFolder, which has been moved from by then; this
// relies on folder_ being declared before doc_ in the class. In the body, buildLayout must precede
// connectCommands because the control pointers are null until it runs. The connections are in
// place when FormCreate runs, so a value it sets in a control can already trigger a slot.
TForm1::TForm1(std::string programFolder, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(programFolder)), prompter_(prompter),
      doc_(folder_) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("MIREL"));
    setMinimumSize(640, 480);
    prompter_.setParentWindow(this);
    buildLayout();
    connectCommands();
    FormCreate();
    restorePlacement();
}

TForm1::~TForm1() {
    // Taken off before the members are destroyed, so that an event arriving during the teardown
    // does not enter eventFilter with half of the window gone.
    qApp->removeEventFilter(this);
    // The prompter is held by reference and outlives the window. Its parent is cleared only if it
    // is still this window, so a parent set by someone else since then stays.
    if (prompter_.parentWindow() == this) prompter_.setParentWindow(nullptr);
}

// The window stores plain pointers, and its destructor does not delete the dialogs; whoever made
// them keeps them alive while the window may use them. Until this is called the three getters
// return null.
void TForm1::setEntryDialogs(TfrNewRazdel* newRazdel, TfrNewAddr* newAddr,
                             TfrAddToRazd* addToRazd) {
    frNewRazdel_ = newRazdel;
    frNewAddr_ = newAddr;
    frAddToRazd_ = addToRazd;
}

// Creates every control the public pointers name and gives each its place, without connecting
// anything. It is meant to run once per window, as a second run would replace the pointers and
// leave the first set of controls behind.
void TForm1::buildLayout() {
    buildMenus();

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, bar);
    btStart = pictureButton(bar, "btStart", QStringLiteral("Генерировать страничку\nF2"),
                            themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    btSave = pictureButton(bar, "btSave", QStringLiteral("Сохранить конфигурацию\nF3"),
                           themeIcon("document-save", QStyle::SP_DialogSaveButton));
    btSaveCss = pictureButton(bar, "btSaveCss", QStringLiteral("Save CSS file"),
                              themeIcon("document-save-as", QStyle::SP_DriveFDIcon));
    btClose = pictureButton(bar, "btClose", QStringLiteral("Exit"),
                            themeIcon("application-exit", QStyle::SP_DialogCloseButton));
    // Close is the one toolbar button that shows its caption beside the picture.
    btClose->setText(QStringLiteral("Exit"));
    btClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // TabFocus replaces StrongFocus here, so a click on the toolbar leaves the focus in the view
    // being edited. Unlike the buttons under the views, these therefore do not cause a focus
    // change before their command runs.
    for (QToolButton* b : {btStart, btSave, btSaveCss}) {
        b->setFocusPolicy(Qt::TabFocus);
        b->setIconSize(QSize(24, 24));
        bar->addWidget(b);
    }
    // The empty expanding widget takes up the spare width and pushes Close to the far end of the
    // bar. That is why Close is set up after the loop and not in it: it has to be added behind the
    // spacer.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    btClose->setFocusPolicy(Qt::TabFocus);
    btClose->setIconSize(QSize(24, 24));
    bar->addWidget(btClose);

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    TabSheet1 = buildConfigPage();
    tbLink = buildLinkPage();
    TabSheet2 = buildFavoritesPage();
    // The pages were made without a parent; addTab hands them to the tab widget, which deletes
    // them with the window. The order of the calls gives the tab positions: Config 0, Link 1,
    // Favorites 2.
    page->addTab(TabSheet1, QStringLiteral("Config"));
    page->addTab(tbLink, QStringLiteral("Link"));
    page->addTab(TabSheet2, QStringLiteral("Favorites"));
    // The Link page is laid out from the start, so the grid has its real width when
    // the column widths are computed from it.
    page->setCurrentWidget(tbLink);
    setCentralWidget(page);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
}

// Fills the menu bar. Each item here shares its slot with a toolbar button, except Save As, which
// can be reached from the menu alone.
void TForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    mnFile = bar->addMenu(QStringLiteral("&File"));
    mnFile->setObjectName(QStringLiteral("mnFile"));
    mnStart = menuItem(mnFile, "mnStart", QStringLiteral("&Start"));
    // The key belongs to the menu action, not to the toolbar button whose hint mentions it.
    // Removing the item would also remove F2; the same holds for F3 and Save.
    mnStart->setShortcut(QKeySequence(Qt::Key_F2));
    mnSave = menuItem(mnFile, "mnSave", QStringLiteral("S&ave "));
    mnSave->setShortcut(QKeySequence(Qt::Key_F3));
    mnFile->addSeparator();
    mnExit = menuItem(mnFile, "mnExit", QStringLiteral("E&xit"));
    mnExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    mnCss = bar->addMenu(QStringLiteral("Css"));
    mnCss->setObjectName(QStringLiteral("mnCss"));
    mnSaveCss = menuItem(mnCss, "mnSaveCss", QStringLiteral("Save"));
    mnSaveAsCss = menuItem(mnCss, "mnSaveAsCss", QStringLiteral("Save As"));
}

// Returns a page without a parent, which buildLayout must put into a tab widget. The controls are
// children of the page and are deleted with it.
QWidget* TForm1::buildConfigPage() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TabSheet1"));

    zag = new QLineEdit(w);
    zag->setObjectName(QStringLiteral("zag"));
    foot = new QLineEdit(w);
    foot->setObjectName(QStringLiteral("foot"));
    name_ = new QLineEdit(w);
    name_->setObjectName(QStringLiteral("name"));
    col = new QSpinBox(w);
    col->setObjectName(QStringLiteral("col"));
    // The spin box clamps what it is given, so setting 0 yields 1 and setting 25 yields 20. Code
    // that reads col can count on at least one column.
    col->setRange(1, 20);
    col->setValue(2);
    target = editableCombo(w, "target");
    target->addItems({QStringLiteral("_blank"), QStringLiteral("_top")});
    // Adding items to an empty combo box makes the first one current, which would show "_blank" as
    // if it had been chosen. Clearing the edit text starts the field empty, but currentIndex stays
    // 0, so the choice has to be read from the text.
    target->setEditText(QString());
    combocss = editableCombo(w, "combocss");
    Lang = editableCombo(w, "Lang");
    tex = editableCombo(w, "tex");
    ConfirmDel = new QCheckBox(QStringLiteral("Confirm to del"), w);
    ConfirmDel->setObjectName(QStringLiteral("ConfirmDel"));
    ConfirmDel->setChecked(true);

    auto* fields = new QGridLayout;
    // The order of this array is the order on the page. The numbers in the label names do not
    // follow the rows, and SohoLabel7 is missing here because it spans both columns and is added
    // below.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {label(w, "SohoLabel1", QStringLiteral("Header")), zag},
        {label(w, "SohoLabel2", QStringLiteral("Cols")), col},
        {label(w, "SohoLabel3", QStringLiteral("File")), name_},
        {label(w, "SohoLabel4", QStringLiteral("Target")), target},
        {label(w, "SohoLabel5", QStringLiteral("Footer")), foot},
        {label(w, "SohoLabel6", QStringLiteral("Style")), combocss},
        {label(w, "SohoLabel8", QStringLiteral("Language")), Lang},
    };
    int r = 0;
    for (const auto& [l, f] : rows) {
        // With a buddy set, an "&" mnemonic in the label's caption moves the focus to its field.
        // The captions given here contain none.
        l->setBuddy(f);
        fields->addWidget(l, r, 0);
        fields->addWidget(f, r, 1);
        ++r;
    }
    fields->addWidget(label(w, "SohoLabel7", QStringLiteral("Options")), r++, 0, 1, 2);
    fields->addWidget(ConfirmDel, r++, 0, 1, 2);
    fields->addWidget(tex, r++, 0, 1, 2);
    // The seven pairs fill rows 0 to 6, then the Options label, ConfirmDel and tex take 7, 8 and
    // 9, so r is 10 here. That empty row takes the spare height and keeps the fields together at
    // the top.
    fields->setRowStretch(r, 1);
    fields->setColumnStretch(1, 1);

    Memo1 = plainEditor(w, "Memo1");
    // This policy builds the context menu from the actions added to the editor, in place of its
    // standard editing menu. Being a child of Memo1 is not enough for Color1 to appear; the
    // addAction call is what lists it.
    Memo1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Color1 = new QAction(QStringLiteral("Color"), Memo1);
    Color1->setObjectName(QStringLiteral("Color1"));
    Memo1->addAction(Color1);

    auto* lay = new QHBoxLayout(w);
    // A layout cannot be given a fixed width, so the fields go into a widget of their own.
    // setLayout also moves them from the page to that widget as children, while Memo1 takes the
    // rest of the width.
    auto* left = new QWidget(w);
    left->setLayout(fields);
    left->setFixedWidth(300);
    lay->addWidget(left);
    lay->addWidget(Memo1, 1);
    return w;
}

// Builds the two halves of the page: the section list on the left and the link views on the right,
// each with a button bar below. It also makes their context menus and rows_, so the grid must
// exist before anything uses rows_.
QWidget* TForm1::buildLinkPage() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("tbLink"));

    // Section list with its bar and context menu.
    main = new QListWidget(w);
    main->setObjectName(QStringLiteral("main"));
    main->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy the list shows no menu itself but emits customContextMenuRequested, which
    // connectCommands answers by opening RxPopupMenu2. The grid works the same way with
    // RxPopupMenu1.
    main->setContextMenuPolicy(Qt::CustomContextMenu);
    btNew1 = pictureButton(w, "btNew1", QStringLiteral("New item"),
                           themeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    btDel1 = pictureButton(w, "btDel1", QStringLiteral("Del from list"),
                           themeIcon("list-remove", QStyle::SP_DialogCancelButton));
    btUp1 = pictureButton(w, "btUp1", QStringLiteral("Up"), themeIcon("go-up", QStyle::SP_ArrowUp));
    btDown1 = pictureButton(w, "btDown1", QStringLiteral("Down"),
                            themeIcon("go-down", QStyle::SP_ArrowDown));
    sohoBitBtn3 = pictureButton(w, "sohoBitBtn3", QStringLiteral("Save"),
                                themeIcon("document-save", QStyle::SP_DialogSaveButton));
    // The menu belongs to the window, not to the page. New, Delete and Save repeat buttons of the
    // bar below the list, while Export, Rename and Refresh have no button there.
    RxPopupMenu2 = new QMenu(this);
    RxPopupMenu2->setObjectName(QStringLiteral("RxPopupMenu2"));
    btNew = menuItem(RxPopupMenu2, "btNew", QStringLiteral("New"));
    btDel = menuItem(RxPopupMenu2, "btDel", QStringLiteral("Delete"));
    btSave1 = menuItem(RxPopupMenu2, "btSave1", QStringLiteral("Save"));
    btExport = menuItem(RxPopupMenu2, "btExport", QStringLiteral("Export"));
    btExport->setToolTip(QStringLiteral("Export"));
    btRename = menuItem(RxPopupMenu2, "btRename", QStringLiteral("Rename"));
    RxPopupMenu2->addSeparator();
    btStyle = menuItem(RxPopupMenu2, "btStyle", QStringLiteral("Свой стиль"));
    btStyle->setVisible(false);  // shown once the individual-style dialog exists
    btRefresh = menuItem(RxPopupMenu2, "btRefresh", QStringLiteral("Refresh"));
    btRefresh->setToolTip(QStringLiteral("Refresh"));

    auto* left = new QVBoxLayout;
    left->addWidget(main, 1);
    auto* sectionBar = new QHBoxLayout;
    // The order in the braces is the order on screen, from left to right; the stretch after the
    // loop keeps the buttons together on the left.
    for (QToolButton* b : {btNew1, btDel1, btUp1, btDown1, sohoBitBtn3}) sectionBar->addWidget(b);
    sectionBar->addStretch();
    left->addLayout(sectionBar);

    // Link views with their bar.
    pg1 = new QTabWidget(w);
    pg1->setObjectName(QStringLiteral("pg1"));
    tbGrid = new QWidget;
    tbGrid->setObjectName(QStringLiteral("tbGrid"));
    tbText = new QWidget;
    tbText->setObjectName(QStringLiteral("tbText"));
    grid = new QTableWidget(1, GridRows::kColumns, tbGrid);
    grid->setObjectName(QStringLiteral("grid"));
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    // Whole rows are selected, one at a time, so the commands on a link have at most one selected
    // row to act on.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click is left out of the triggers because it is connected to gridDblClick; with it
    // in the list, a cell editor would open as well. Typing, the edit key or a click on an already
    // selected cell starts editing in place.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setHorizontalHeaderLabels({QStringLiteral("URL"), QStringLiteral("Description"), {}});
    grid->setColumnWidth(2, 200);
    // GridRows is given the table made above. As a member, rows_ is destroyed before the base
    // class deletes the child widgets, so the helper is gone before its table is.
    rows_ = std::make_unique<GridRows>(grid);
    auto* gridLay = new QVBoxLayout(tbGrid);
    gridLay->setContentsMargins(0, 0, 0, 0);
    gridLay->addWidget(grid);
    text = plainEditor(tbText, "text");
    auto* textLay = new QVBoxLayout(tbText);
    textLay->setContentsMargins(0, 0, 0, 0);
    textLay->addWidget(text);
    pg1->addTab(tbGrid, QStringLiteral("grid"));
    pg1->addTab(tbText, QStringLiteral("text"));
    pg1->setCurrentWidget(tbGrid);

    btClip = pictureButton(w, "btClip", QStringLiteral("From Clipboard"),
                           themeIcon("edit-paste", QStyle::SP_FileLinkIcon));
    btNew2 = pictureButton(w, "btNew2", QStringLiteral("New item"),
                           themeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    btDel2 = pictureButton(w, "btDel2", QStringLiteral("Del from list"),
                           themeIcon("list-remove", QStyle::SP_DialogCancelButton));
    btDown2 = pictureButton(w, "btDown2", QStringLiteral("Down"),
                            themeIcon("go-down", QStyle::SP_ArrowDown));
    btUp2 = pictureButton(w, "btUp2", QStringLiteral("Up"), themeIcon("go-up", QStyle::SP_ArrowUp));
    sohoBitBtn2 = pictureButton(w, "sohoBitBtn2", QStringLiteral("Save"),
                                themeIcon("document-save", QStyle::SP_DialogSaveButton));
    btRefRazd = pictureButton(w, "btRefRazd", QStringLiteral("Refresh"),
                              themeIcon("view-refresh", QStyle::SP_BrowserReload));
    RxPopupMenu1 = new QMenu(this);
    RxPopupMenu1->setObjectName(QStringLiteral("RxPopupMenu1"));
    mnEdit1 = menuItem(RxPopupMenu1, "mnEdit1", QStringLiteral("Edit"));
    mnNew1 = menuItem(RxPopupMenu1, "mnNew1", QStringLiteral("New"));
    mnDel1 = menuItem(RxPopupMenu1, "mnDel1", QStringLiteral("Delete"));
    mnSave1 = menuItem(RxPopupMenu1, "mnSave1", QStringLiteral("Save"));

    auto* right = new QVBoxLayout;
    right->addWidget(pg1, 1);
    auto* linkBar = new QHBoxLayout;
    // Down stands before Up in this bar, the reverse of the section bar.
    for (QToolButton* b : {btClip, btNew2, btDel2, btDown2, btUp2, sohoBitBtn2, btRefRazd})
        linkBar->addWidget(b);
    linkBar->addStretch();
    right->addLayout(linkBar);

    auto* lay = new QHBoxLayout(w);
    auto* leftBox = new QWidget(w);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(210);
    // As the top layout of leftBox, left would get the style's margins; zero lets the list line up
    // with the tabs on its right.
    left->setContentsMargins(0, 0, 0, 0);
    right->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(leftBox);
    lay->addLayout(right, 1);
    return w;
}

// Builds the page for exchanging links. Two pairs of buttons carry the same captions, Import and
// Export, and are told apart by the label above each pair, by object name and by slot.
QWidget* TForm1::buildFavoritesPage() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TabSheet2"));
    auto button = [w](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, w);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Import = button("Import", QStringLiteral("Import"));
    Export = button("Export", QStringLiteral("Export"));
    ImportText = button("ImportText", QStringLiteral("Import"));
    ExportText = button("ExportText", QStringLiteral("Export"));
    sohoBitBtn1 = button("sohoBitBtn1", QStringLiteral("Import from html"));

    auto* lay = new QGridLayout(w);
    lay->addWidget(label(w, "Label1", QStringLiteral("IE Explorer")), 0, 0, 1, 2);
    lay->addWidget(Import, 1, 0);
    lay->addWidget(Export, 1, 1);
    lay->addWidget(label(w, "Label2", QStringLiteral("Text file")), 2, 0, 1, 2);
    lay->addWidget(ImportText, 3, 0);
    lay->addWidget(ExportText, 3, 1);
    lay->addWidget(sohoBitBtn1, 4, 0, 1, 2);
    // Row 5 and column 2 hold nothing and take all the spare room, which keeps the buttons at the
    // top left at their natural size.
    lay->setRowStretch(5, 1);
    lay->setColumnStretch(2, 1);
    return w;
}

// Ties the controls to their slots, with a button and its menu item going to the same one so that
// both behave alike. It must run once, after buildLayout: a second run would make each click carry
// out its command twice. The arguments of the signals are dropped, since the slots take none.
void TForm1::connectCommands() {
    connect(btStart, &QToolButton::clicked, this, &TForm1::btStartClick);
    connect(mnStart, &QAction::triggered, this, &TForm1::btStartClick);
    connect(btSave, &QToolButton::clicked, this, &TForm1::btSaveClick);
    connect(mnSave, &QAction::triggered, this, &TForm1::btSaveClick);
    connect(btClose, &QToolButton::clicked, this, &TForm1::mnExitClick);
    connect(mnExit, &QAction::triggered, this, &TForm1::mnExitClick);
    // The slot names do not match the controls here: the btSaveCss button and the Save item run
    // mnSaveCssClick, while btSaveCssClick belongs to Save As.
    connect(btSaveCss, &QToolButton::clicked, this, &TForm1::mnSaveCssClick);
    connect(mnSaveCss, &QAction::triggered, this, &TForm1::mnSaveCssClick);
    connect(mnSaveAsCss, &QAction::triggered, this, &TForm1::btSaveCssClick);
    // This signal comes for each typed character, for a choice from the list and for text set by
    // code, so combocssChange has to cope with half-typed names. The other editable boxes, target,
    // Lang and tex, have no connection here.
    connect(combocss, &QComboBox::editTextChanged, this, &TForm1::combocssChange);
    connect(Color1, &QAction::triggered, this, &TForm1::Color1Click);

    connect(btNew1, &QToolButton::clicked, this, &TForm1::btNew1Click);
    connect(btNew, &QAction::triggered, this, &TForm1::btNew1Click);
    connect(btDel1, &QToolButton::clicked, this, &TForm1::btDel1Click);
    connect(btDel, &QAction::triggered, this, &TForm1::btDel1Click);
    connect(btUp1, &QToolButton::clicked, this, &TForm1::btUp1Click);
    connect(btDown1, &QToolButton::clicked, this, &TForm1::btDown1Click);
    connect(sohoBitBtn3, &QToolButton::clicked, this, &TForm1::Save2Click);
    connect(btSave1, &QAction::triggered, this, &TForm1::Save2Click);
    connect(btExport, &QAction::triggered, this, &TForm1::btExportClick);
    connect(btRename, &QAction::triggered, this, &TForm1::btRenameClick);
    connect(btRefresh, &QAction::triggered, this, &TForm1::btRefreshClick);
    // The signal follows the current row however it changes: by mouse, by keyboard, by code, or to
    // -1 when the list is emptied. Code that must move the selection without showing the section
    // goes through selectSection.
    connect(main, &QListWidget::currentRowChanged, this, &TForm1::mainClick);
    connect(main, &QListWidget::itemDoubleClicked, this, &TForm1::mainDblClick);
    // A scroll area reports the click in the coordinates of its viewport, so the viewport does the
    // mapping; the list's own mapping would be off by its frame. popup returns at once, and the
    // chosen action then arrives through its triggered signal.
    connect(main, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { RxPopupMenu2->popup(main->viewport()->mapToGlobal(p)); });

    connect(btClip, &QToolButton::clicked, this, &TForm1::btClipClick);
    connect(btNew2, &QToolButton::clicked, this, &TForm1::btNew2Click);
    connect(mnNew1, &QAction::triggered, this, &TForm1::btNew2Click);
    connect(btDel2, &QToolButton::clicked, this, &TForm1::btDel2Click);
    connect(mnDel1, &QAction::triggered, this, &TForm1::btDel2Click);
    connect(btDown2, &QToolButton::clicked, this, &TForm1::btDown2Click);
    connect(btUp2, &QToolButton::clicked, this, &TForm1::btUp2Click);
    connect(sohoBitBtn2, &QToolButton::clicked, this, &TForm1::Save1Click);
    connect(mnSave1, &QAction::triggered, this, &TForm1::Save1Click);
    connect(btRefRazd, &QToolButton::clicked, this, &TForm1::btRefRazdClick);
    connect(mnEdit1, &QAction::triggered, this, &TForm1::mnEdit1Click);
    connect(grid, &QTableWidget::cellDoubleClicked, this, &TForm1::gridDblClick);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { RxPopupMenu1->popup(grid->viewport()->mapToGlobal(p)); });

    connect(Import, &QPushButton::clicked, this, &TForm1::ImportClick);
    connect(Export, &QPushButton::clicked, this, &TForm1::ExportClick);
    connect(ImportText, &QPushButton::clicked, this, &TForm1::ImportTextClick);
    connect(ExportText, &QPushButton::clicked, this, &TForm1::ExportTextClick);
    connect(sohoBitBtn1, &QPushButton::clicked, this, &TForm1::sohoBitBtn1Click);

    // The signal covers the whole application, so onFocusChanged also hears of widgets in other
    // windows, and either pointer can be null, as when the program loses the focus. gridExit,
    // tbTextExit and texExit are not connected to any signal here.
    connect(qApp, &QApplication::focusChanged, this, &TForm1::onFocusChanged);
    // On qApp the filter sees the events of the application's other windows and dialogs too,
    // before their targets do. Whatever eventFilter returns true for does not reach its target.
    qApp->installEventFilter(this);
}

}  // namespace mirel
