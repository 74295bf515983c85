#include "ui/progressview.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <climits>

namespace mirel {

namespace {
// Often enough to paint smoothly, seldom enough to cost nothing next to the job.
constexpr int kUpdateMs = 30;

int barValue(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }
}  // namespace

Progress progressTo(ProgressView& view) {
    return [&view](std::size_t done, std::size_t total) { return view.step(done, total); };
}

DialogProgress::DialogProgress(QWidget* parent, const QString& label, int showAfterMs)
    : dialog_(std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, 0, parent)) {
    dialog_->setObjectName(QStringLiteral("ProgressDialog"));
    dialog_->setWindowTitle(QStringLiteral("MIREL"));
    // Nothing in the program may run a command while the job holds its data.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(showAfterMs);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
}

DialogProgress::~DialogProgress() = default;

bool DialogProgress::step(std::size_t done, std::size_t total) {
    if (onStep) onStep(*dialog_, done);
    if (!updated_ || sinceUpdate_.elapsed() >= kUpdateMs || (total > 0 && done >= total)) {
        updated_ = true;
        sinceUpdate_.restart();
        // After Cancel the dialog stays down while the job winds up.
        if (!dialog_->wasCanceled()) {
            // A maximum of 0 shows a busy bar while the total is not known.
            if (dialog_->maximum() != barValue(total)) dialog_->setMaximum(barValue(total));
            dialog_->setValue(barValue(done));  // shows the dialog once it is due
        }
        // Before the modal dialog is up, the user's clicks wait: no command may run
        // in the middle of this one.
        QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
    }
    return !dialog_->wasCanceled();
}

}  // namespace mirel
