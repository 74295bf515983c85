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
    QLineEdit *zag = nullptr, *foot = nullptr;  // the page's header and footer
    QLineEdit* name = nullptr;                  // the page file
    QSpinBox* col = nullptr;                    // the page's number of columns
    QComboBox* target = nullptr;                // the links' target window
    QComboBox* combocss = nullptr;              // the style sheet file
    QComboBox* Lang = nullptr;                  // the language file
    QComboBox* tex = nullptr;                   // the catalogue file
    QCheckBox* ConfirmDel = nullptr;            // ask before deleting a link
    QCheckBox* PageSearch = nullptr;            // a search field on the page
    QCheckBox* PageIcons = nullptr;             // the links' icons on the page
};

struct MainWidgets {
    // toolbar and menus
    QToolButton *btStart = nullptr, *btSave = nullptr, *btSaveCss = nullptr, *btAddStyle = nullptr,
                *btColor = nullptr, *btAbout = nullptr, *btClose = nullptr;
    QMenu *mnFile = nullptr, *mnCss = nullptr;
    QMenu* btHelp = nullptr;  // the Help menu
    QAction *mnStart = nullptr, *mnSave = nullptr, *mnExit = nullptr;
    QAction *mnSaveCss = nullptr, *mnSaveAsCss = nullptr, *mnAddStyle = nullptr;
    QAction* mnSetStart = nullptr;  // "Set as start page", an item of the menu bar itself
    QAction *mnAbout = nullptr, *mnHelp = nullptr, *mnHome = nullptr;
    QAction* mnAutor = nullptr;  // Help > "Autor": a mail to the author
    // the Edit menu: undo and redo of the catalogue's changes, sorting the links
    QMenu* mnEdit = nullptr;
    QAction *mnUndo = nullptr, *mnRedo = nullptr, *mnSortLinks = nullptr;
    QTabWidget* page = nullptr;
    QWidget* TabSheet1 = nullptr;  // the Config page
    QWidget* tbLink = nullptr;     // the Link page
    QWidget* TabSheet2 = nullptr;  // the Favorites page
    // Config page
    ConfigFields config;
    QPlainTextEdit* Memo1 = nullptr;  // the style sheet editor
    QAction* Color1 = nullptr;        // its context menu's Color: the colour at the caret
    // Link page: the section list with its bar and context menu
    SectionList* main = nullptr;  // the section list
    QToolButton *btNew1 = nullptr, *btDel1 = nullptr, *btUp1 = nullptr, *btDown1 = nullptr;
    QToolButton* sohoBitBtn3 = nullptr;  // Save: writes the catalogue file
    QMenu* RxPopupMenu2 = nullptr;       // the section list's context menu
    // its items (named bt* in the first design, though they are no buttons)
    QAction *btNew = nullptr, *btDel = nullptr, *btSave1 = nullptr, *btExport = nullptr,
            *btRename = nullptr, *btStyle = nullptr, *btRefresh = nullptr;
    // Link page: the link views with their bar and the grid's context menu
    QTabWidget* pg1 = nullptr;  // the views' tabs
    QWidget *tbGrid = nullptr, *tbText = nullptr;
    QTableView* grid = nullptr;
    TextView* text = nullptr;
    QToolButton *btClip = nullptr, *btNew2 = nullptr, *btDel2 = nullptr, *btDown2 = nullptr,
                *btUp2 = nullptr;
    QToolButton* sohoBitBtn2 = nullptr;  // Save: takes the views' edits back into the section
    QToolButton* btRefRazd = nullptr;    // Refresh: shows the section again
    QMenu* RxPopupMenu1 = nullptr;       // the grid's context menu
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
    QPushButton *Import = nullptr, *Export = nullptr, *ImportText = nullptr, *ExportText = nullptr;
    QPushButton* sohoBitBtn1 = nullptr;  // "Import from html": a page read back
    QPushButton *ImportBookmarks = nullptr, *ExportBookmarks = nullptr, *ImportBrowser = nullptr;
};

// Creates every control of the window, its menus, toolbar, pages and status bar.
MainWidgets buildMainWidgets(QMainWindow& window);

}  // namespace mirel
