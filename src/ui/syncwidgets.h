#pragma once
// The window's controls of the sync and the history, named as the language files
// address them (layout in synclayout.cpp).
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QToolButton;

namespace mirel {

struct SyncWidgets {
    // File menu
    QAction *mnSync = nullptr, *mnHistory = nullptr;
    // toolbar
    QToolButton* btSync = nullptr;
    // status bar, while a sync runs
    QLabel* SyncProgress = nullptr;
};

// "Sync" and "History..." in the File menu before the separator that precedes `exit`,
// the Sync button in the toolbar after `after`, the progress line in the status bar.
void addSyncControls(QMainWindow& window, QMenu* file, QAction* exit, QToolButton* after,
                     SyncWidgets& s);

}  // namespace mirel
