#include "ui/sync/synccommands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "catalogue/document.h"
#include "platform/folder/progfolder.h"
#include "sync/folderfiles.h"
#include "sync/savecommit.h"
#include "ui/commandguard.h"
#include "ui/commands/pagecommands.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/settings/windowsettings.h"
#include "ui/sync/syncreport.h"
#include "ui/sync/syncrun.h"
#include "ui/sync/windowfiles.h"
#include "ui/uitext.h"
#include "ui/views/linkviews.h"

namespace mirel {

SyncCommands::SyncCommands(LinkViews& views, Prompter& prompter, PageCommands& page,
                           WindowSettings& settings, SaveCommitter& committer,
                           const SyncWidgets& widgets, QObject* parent)
    : QObject(parent), views_(views), prompter_(prompter), page_(page), settings_(settings),
      committer_(committer), w_(widgets), run_(std::make_unique<SyncRun>()),
      timer_(new QTimer(this)) {
    connect(run_.get(), &SyncRun::stage, this, &SyncCommands::showStage);
    connect(run_.get(), &SyncRun::finished, this, &SyncCommands::finished);
    connect(timer_, &QTimer::timeout, this, &SyncCommands::timerFired);
}

SyncCommands::~SyncCommands() = default;

bool SyncCommands::running() const { return run_->running() || landing_; }

void SyncCommands::armTimer() {
    const int minutes = settings_.get(setting::SyncInterval);
    if (minutes <= 0) {
        timer_->stop();
        return;
    }
    timer_->start(std::chrono::minutes(minutes));
}

int SyncCommands::intervalMinutes() const {
    return timer_->isActive() ? timer_->interval() / 60000 : 0;
}

void SyncCommands::timerFired() {
    if (!running()) guarded(prompter_, [this] { begin(false, false); });
}

void SyncCommands::keepVersion() {
    // The landing's version takes them along.
    if (running() || committer_.paused()) return;
    try {
        committer_.refresh();
        committer_.commitNow();
    } catch (const std::exception& e) {
        emit said(msg(Msg::VersionNotKept, errorText(e.what())));
    }
}

void SyncCommands::mnSyncClick() {
    if (running()) return;
    guarded(prompter_, [this] { begin(true, false); });
}

void SyncCommands::begin(bool asked, bool yes) {
    CatalogueDocument& doc = views_.document();
    committer_.refresh();
    if (!committer_.active()) {
        if (asked) prompter_.message(msg(Msg::SyncNoRepository, pathToQ(doc.folder())));
        return;
    }
    if (doc.saveRefused()) {
        if (asked) prompter_.errorBox(msg(Msg::SyncUnreadCatalogue, pathToQ(doc.filePath())));
        return;
    }
    // What is typed goes with the sync: saved, and so a version.
    views_.takeBackFocusedView();
    if (doc.unsaved()) views_.SaveMain();
    // A folder synced by an earlier Mirel shares what this one does from now on.
    writeFolderFiles(doc.folder());
    committer_.commitNow();
    asked_ = asked;
    // Saves made while the sync runs wait for it: their commit follows the landing.
    committer_.pause();
    SyncOptions options;
    options.yes = yes;
    w_.mnSync->setEnabled(false);  // and its toolbar button
    showStage(static_cast<int>(SyncStage::Fetching));
    w_.SyncProgress->show();
    try {
        run_->start(doc.folder(), options);
    } catch (...) {
        done();
        throw;
    }
}

void SyncCommands::showStage(int stage) {
    switch (static_cast<SyncStage>(stage)) {
        case SyncStage::Fetching:
            w_.SyncProgress->setText(msg(Msg::SyncFetching));
            break;
        case SyncStage::Merging:
            w_.SyncProgress->setText(msg(Msg::SyncMerging));
            break;
        case SyncStage::Pushing:
            w_.SyncProgress->setText(msg(Msg::SyncPushing));
            break;
        case SyncStage::Landing:
            w_.SyncProgress->setText(msg(Msg::SyncLanding));
            break;
    }
}

void SyncCommands::finished() {
    // A dialog of a command is open: the result lands once the command has ended.
    landing_ = true;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, this, &SyncCommands::finished);
        return;
    }
    landing_ = false;
    if (run_->error()) {
        failed(run_->error());
        return;
    }
    const SyncPlan& plan = run_->plan();
    if (plan.stopped) {
        const bool yes =
            asked_ && prompter_.confirm(msgCount(Msg::SyncWouldRemove, plan.holding,
                                                 toQ(plan.remote), QString::number(plan.removing)));
        done();
        if (yes) {
            guarded(prompter_, [this] { begin(true, true); });
            return;
        }
        emit said(msg(Msg::SyncStopped));
        return;
    }
    guarded(prompter_, [this] {
        try {
            land();
        } catch (...) {
            done();
            throw;
        }
    });
}

void SyncCommands::land() {
    showStage(static_cast<int>(SyncStage::Landing));
    const SyncPlan plan = run_->plan();
    CatalogueDocument& doc = views_.document();
    views_.takeBackFocusedView();
    Syncer syncer(run_->repository());
    WindowFiles files(views_);
    const LandResult landed = syncer.land(plan, files);
    // The saves held during the sync are in what landed; what differs from the
    // result (typed meanwhile, merged in) is a version of its own.
    committer_.drop();
    done();
    syncer.commitChanges(fileNameOf(doc.filePath()));
    const QString text = syncReportText(plan, landed);
    // Every machine's page shows the same links.
    bool icons = false;
    for (const std::string& n : landed.written) icons = icons || isIconName(n);
    if (files.catalogueWritten() || icons) page_.StartCommand();
    emit said(text);
}

void SyncCommands::failed(std::exception_ptr error) {
    done();
    try {
        std::rethrow_exception(std::move(error));
    } catch (const GitError& e) {
        if (e.kind() == GitError::Kind::Cancelled) return;
        emit said(msg(Msg::SyncFailed, errorText(e.what())));
        if (asked_) prompter_.errorBox(errorText(e.what()));
    } catch (const std::exception& e) {
        emit said(msg(Msg::SyncFailed, errorText(e.what())));
        if (asked_) prompter_.errorBox(errorText(e.what()));
    }
}

void SyncCommands::done() {
    w_.SyncProgress->hide();
    w_.mnSync->setEnabled(true);
    committer_.resume();
    // Saves held during a sync that did not land are versions now.
    if (committer_.pending()) {
        try {
            committer_.commitNow();
        } catch (const std::exception& e) {
            emit said(msg(Msg::VersionNotKept, errorText(e.what())));
        }
    }
}

}  // namespace mirel
