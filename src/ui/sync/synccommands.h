#pragma once
// Sync in the window (File menu, the toolbar, and every [Sync] Interval minutes):
// the catalogue is saved and committed, the remote is fetched, merged and pushed off
// the window's thread with a progress line, and the result lands in the window. What
// is typed and saved meanwhile is kept and merged with it, never reverted.
#include <QObject>
#include <QString>
#include <memory>

#include "ui/syncwidgets.h"

class QTimer;

namespace mirel {

class LinkViews;
class PageCommands;
class Prompter;
class SaveCommitter;
class SyncRun;
class WindowSettings;

class SyncCommands : public QObject {
    Q_OBJECT
public:
    SyncCommands(LinkViews& views, Prompter& prompter, PageCommands& page, WindowSettings& settings,
                 SaveCommitter& committer, const SyncWidgets& widgets, QObject* parent = nullptr);
    ~SyncCommands() override;

    bool running() const;
    // A sync every [Sync] Interval minutes (none when 0 or missing), from now on.
    void armTimer();
    // The minutes between two syncs of the timer; 0 when it is off.
    int intervalMinutes() const;

signals:
    // What the sync did, for the status bar (and, when it changed the catalogue, as a
    // step of the undo history).
    void said(const QString& text);

public slots:
    // The Sync command.
    void mnSyncClick();
    // The timer's sync: a failure only shows in the status bar.
    void timerFired();
    // Files of the folder other than the catalogue changed (the icons of a fetch): a
    // version of them, now or, while a sync runs, after it lands.
    void keepVersion();

private:
    void begin(bool asked, bool yes);
    void showStage(int stage);
    void finished();
    void land();
    void failed(std::exception_ptr error);
    void done();

    LinkViews& views_;
    Prompter& prompter_;
    PageCommands& page_;
    WindowSettings& settings_;
    SaveCommitter& committer_;
    SyncWidgets w_;
    std::unique_ptr<SyncRun> run_;
    QTimer* timer_;
    bool asked_ = false;    // the user asked for this sync (a timer's fails quietly)
    bool landing_ = false;  // prepared, waiting for a dialog to close before it lands
};

}  // namespace mirel
