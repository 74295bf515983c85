/*
 * Gathers the addresses of the whole catalogue, turns them into icon targets and hands these to a
 * fetcher that reports back by signals. Progress moves the bar in the status bar; the end puts the
 * controls back and queues a second step that stores the icons and reports the counts. The fetcher
 * outlives its run because that step still reads its results, and the next run replaces it.
 */
#include "ui/linkcheck/iconcommands.h"

#include <QAction>
#include <QMetaObject>
#include <QProgressBar>
#include <QToolButton>
#include <string_view>
#include <vector>

#include "catalogue/document.h"
#include "catalogue/linkline.h"
#include "linkcheck/iconfetcher.h"
#include "linkcheck/iconstore.h"
#include "platform/text.h"
#include "ui/commandguard.h"
#include "ui/mainwidgets.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/settings/windowsettings.h"
#include "ui/views/linkviews.h"

namespace mirel {

IconCommands::IconCommands(std::string programFolder, LinkViews& views, Prompter& prompter,
                           WindowSettings& settings, const FindWidgets& widgets, QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), views_(views), prompter_(prompter),
      settings_(settings), w_(widgets) {}

// Defined here, where IconFetcher is a complete type: the unique_ptr needs that to delete it, and
// the header only declares the class.
IconCommands::~IconCommands() = default;

bool IconCommands::running() const { return fetcher_ && fetcher_->running(); }

void IconCommands::mnFetchIconsClick() {
    guarded(prompter_, [this] {
        if (running()) return;
        views_.takeBackFocusedView();
        // These views point into the document's own lines and hold only while those lines stay
        // unchanged.
        std::vector<std::string_view> addresses;
        for (const Section& s : views_.document().sections())
            for (std::string_view line : s.links) addresses.push_back(splitLink(line).address);
        std::vector<IconTarget> targets = iconTargets(addresses);
        if (targets.empty()) {
            prompter_.message(msg(Msg::IconsNothing));
            return;
        }
        LinkCheckOptions options = IconFetcher::withIconAgent({});
        // The link check's timeout setting serves the icons too.
        options.timeoutMs = settings_.get(setting::LinkCheckTimeout);
        // This destroys the fetcher of an earlier run, which the running() test above has shown to
        // be idle.
        fetcher_ = std::make_unique<IconFetcher>(options);
        connect(fetcher_.get(), &IconFetcher::progress, this, [this](int done, int total) {
            w_.IconProgress->setMaximum(total);
            w_.IconProgress->setValue(done);
        });
        connect(fetcher_.get(), &IconFetcher::finished, this, &IconCommands::finished);
        w_.IconProgress->setFormat(msg(Msg::IconsProgress));
        w_.IconProgress->setRange(0, static_cast<int>(targets.size()));
        w_.IconProgress->setValue(0);
        w_.IconProgress->show();
        w_.btIconCancel->show();
        w_.mnFetchIcons->setEnabled(false);
        fetcher_->start(std::move(targets));
    });
}

void IconCommands::btIconCancelClick() {
    // Only asks for the stop; the controls are put back in finished.
    if (running()) fetcher_->cancel();
}

void IconCommands::finished(bool cancelled) {
    w_.IconProgress->hide();
    w_.btIconCancel->hide();
    w_.mnFetchIcons->setEnabled(true);
    // Kept from the event loop, not from inside the fetcher's signal.
    QMetaObject::invokeMethod(
        this,
        [this, cancelled] {
            guarded(prompter_, [this, cancelled] {
                // Another fetch may have begun before this queued call got its turn. Its results
                // are not complete, so they are left for its own end.
                if (!fetcher_ || fetcher_->running()) return;
                const int kept = keepIcons(folder_, *fetcher_);
                int none = 0, failed = 0;
                // Each comparison adds 0 or 1: results None, None and Failed give none = 2 and
                // failed = 1.
                for (const IconOutcome& r : fetcher_->results()) {
                    none += r.kind == IconOutcome::Kind::None;
                    failed += r.kind == IconOutcome::Kind::Failed;
                }
                QString text = msg(Msg::IconsDone, QString::number(kept), QString::number(none),
                                   QString::number(failed));
                // A cancelled run says first how many of the targets were done, then the same
                // counts as a full one.
                if (cancelled)
                    text = msgCount(Msg::IconsCancelled, fetcher_->total(),
                                    QString::number(fetcher_->done())) +
                           QLatin1Char(' ') + text;
                emit said(text);
                // Not sent when nothing was stored, so listeners hear of icons only when there are
                // some.
                if (kept > 0) emit iconsKept();
            });
        },
        Qt::QueuedConnection);
}

void IconCommands::connectTo(const MainWidgets& u) {
    // To be called once: a second call would connect the signals again and run each slot twice per
    // click.
    connect(u.find.mnFetchIcons, &QAction::triggered, this, &IconCommands::mnFetchIconsClick);
    connect(u.find.btIconCancel, &QAbstractButton::clicked, this, &IconCommands::btIconCancelClick);
}

}  // namespace mirel
