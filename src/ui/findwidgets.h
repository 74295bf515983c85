#pragma once
// The window's controls of the link search, the link check and the duplicates,
// named as the language files address them (layout in findlayout.cpp).
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTableView;
class QToolButton;
class QWidget;

namespace mirel {

struct FindWidgets {
    // above the section list
    QLineEdit* SearchField = nullptr;
    QLabel* SearchCount = nullptr;
    // above the link views while there is something to show
    QTableView* SearchResults = nullptr;
    // File menu and the section list's context menu
    QAction *mnCheckLinks = nullptr, *mnFindDuplicates = nullptr, *btCheckLinks = nullptr;
    QAction* mnFetchIcons = nullptr;
    // status bar, while a check or a fetch of icons runs
    QProgressBar *CheckProgress = nullptr, *IconProgress = nullptr;
    QToolButton *btCheckCancel = nullptr, *btIconCancel = nullptr;
};

// The search field with its count, for the top of the section column.
QWidget* buildSearchBox(QWidget* parent, FindWidgets& f);
// The link views with the result list above them.
QWidget* withSearchResults(QWidget* views, FindWidgets& f);
// "Check links", "Find duplicates" and "Fetch icons" in the File menu, before the
// separator that precedes `exit`; "Check links" at the end of the section list's
// context menu.
void addFindItems(QMenu* file, QAction* exit, QMenu* sectionMenu, FindWidgets& f);
// The progress bars and Cancel buttons of the check and of the icons, hidden until
// one runs.
void addCheckProgress(QStatusBar* bar, FindWidgets& f);

}  // namespace mirel
