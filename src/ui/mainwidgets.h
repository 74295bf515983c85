#pragma once
// The main window's controls, named as the language files address them. Built by
// buildMainWidgets(); the window keeps them private and hands each command group
// only the controls it works on.
#include "ui/findwidgets.h"
#include "ui/syncwidgets.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace mirel {

class SectionList;
class TextView;

// The fields of the Config page that hold the stored settings.
struct ConfigFields {
    QLineEdit *zag = nullptr, *foot = nullptr;
    QLineEdit* name = nullptr;  // the page file
    QSpinBox* col = nullptr;
    QComboBox *target = nullptr, *combocss = nullptr, *Lang = nullptr, *tex = nullptr;
    QCheckBox* ConfirmDel = nullptr;
    QCheckBox* PageSearch = nullptr;  // the page's search field
    QCheckBox* PageIcons = nullptr;   // the links' icons on the page
};

struct MainWidgets {
    // toolbar and menus
    QToolButton *btStart = nullptr, *btSave = nullptr, *btSaveCss = nullptr, *btAddStyle = nullptr,
                *btColor = nullptr, *btAbout = nullptr, *btClose = nullptr;
    QMenu *mnFile = nullptr, *mnCss = nullptr, *btHelp = nullptr;
    QAction *mnStart = nullptr, *mnSave = nullptr, *mnExit = nullptr;
    QAction *mnSaveCss = nullptr, *mnSaveAsCss = nullptr, *mnAddStyle = nullptr;
    QAction* mnSetStart = nullptr;  // an item of the menu bar itself
    QAction *mnAbout = nullptr, *mnHelp = nullptr, *mnHome = nullptr, *mnAutor = nullptr;
    // the Edit menu: undo and redo of the catalogue's changes, sorting the links
    QMenu* mnEdit = nullptr;
    QAction *mnUndo = nullptr, *mnRedo = nullptr, *mnSortLinks = nullptr;
    QTabWidget* page = nullptr;
    QWidget *TabSheet1 = nullptr, *tbLink = nullptr, *TabSheet2 = nullptr;
    // Config page
    ConfigFields config;
    QPlainTextEdit* Memo1 = nullptr;
    QAction* Color1 = nullptr;
    // Link page: the section list with its bar and context menu
    SectionList* main = nullptr;
    QToolButton *btNew1 = nullptr, *btDel1 = nullptr, *btUp1 = nullptr, *btDown1 = nullptr,
                *sohoBitBtn3 = nullptr;
    QMenu* RxPopupMenu2 = nullptr;
    QAction *btNew = nullptr, *btDel = nullptr, *btSave1 = nullptr, *btExport = nullptr,
            *btRename = nullptr, *btStyle = nullptr, *btRefresh = nullptr;
    // Link page: the link views with their bar and the grid's context menu
    QTabWidget* pg1 = nullptr;
    QWidget *tbGrid = nullptr, *tbText = nullptr;
    QTableView* grid = nullptr;
    TextView* text = nullptr;
    QToolButton *btClip = nullptr, *btNew2 = nullptr, *btDel2 = nullptr, *btDown2 = nullptr,
                *btUp2 = nullptr, *sohoBitBtn2 = nullptr, *btRefRazd = nullptr;
    QMenu* RxPopupMenu1 = nullptr;
    QAction *mnEdit1 = nullptr, *mnNew1 = nullptr, *mnDel1 = nullptr, *mnSave1 = nullptr;
    // the text view's context menu
    QMenu* TextMenu = nullptr;
    QAction *mnTextUndo = nullptr, *mnTextRedo = nullptr, *mnTextCut = nullptr,
            *mnTextCopy = nullptr, *mnTextPaste = nullptr, *mnTextDelete = nullptr,
            *mnTextSelectAll = nullptr;
    // Status bar: the catalogue file in use, and the record of a merge's conflicts
    // (shown once there is one)
    QLabel* StatusCatalogue = nullptr;
    QToolButton* StatusConflicts = nullptr;
    // Search, link check and duplicates
    FindWidgets find;
    // Sync and history
    SyncWidgets sync;
    // Favorites page
    QPushButton *Import = nullptr, *Export = nullptr, *ImportText = nullptr, *ExportText = nullptr,
                *sohoBitBtn1 = nullptr, *ImportBookmarks = nullptr, *ExportBookmarks = nullptr,
                *ImportBrowser = nullptr;
};

// Creates every control of the window, its menus, toolbar, pages and status bar.
MainWidgets buildMainWidgets(QMainWindow& window);

}  // namespace mirel
