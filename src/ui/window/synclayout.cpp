// Where the sync and the history sit in the main window.
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "ui/lazyicon.h"
#include "ui/syncwidgets.h"
#include "ui/window/layoutparts.h"

namespace mirel {

void addSyncControls(QMainWindow& window, QMenu* file, QAction* exit, QToolButton* after,
                     SyncWidgets& s) {
    MenuGroup group(file, exit);
    s.mnSync = group.item("mnSync", QStringLiteral("S&ync"));
    s.mnSync->setShortcut(QKeySequence(Qt::Key_F5));
    s.mnHistory = group.item("mnHistory", QStringLiteral("&History..."));

    auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    // The toolbar's button shows the menu item's action.
    s.btSync = commandButton(bar, "btSync", s.mnSync, QStringLiteral("Sync with the remote\nF5"),
                             themeIcon("view-refresh", QStyle::SP_BrowserReload));
    s.btSync->setFocusPolicy(Qt::TabFocus);
    s.btSync->setIconSize(QSize(24, 24));
    // After `after`: the toolbar holds its buttons as actions in order.
    QAction* next = nullptr;
    const QList<QAction*> tools = bar->actions();
    for (qsizetype i = 0; i + 1 < tools.size(); ++i)
        if (bar->widgetForAction(tools[i]) == after) next = tools[i + 1];
    if (next)
        bar->insertWidget(next, s.btSync);
    else
        bar->addWidget(s.btSync);

    s.SyncProgress = new QLabel(window.statusBar());
    s.SyncProgress->setObjectName(QStringLiteral("SyncProgress"));
    s.SyncProgress->hide();
    window.statusBar()->insertPermanentWidget(0, s.SyncProgress);
}

}  // namespace mirel
