#pragma once
// The progress of a long exchange as the user sees it: a modal dialog with a Cancel
// button that comes up only when the job takes a while. Until then, and while it is
// up, the window goes on painting.
#include <QElapsedTimer>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

#include "exchange/progress.h"

class QProgressDialog;
class QWidget;

namespace mirel {

class ProgressView {
public:
    virtual ~ProgressView() = default;
    // Told how far the job has got; false once the user has cancelled it.
    virtual bool step(std::size_t done, std::size_t total) = 0;
};

// A job's Progress callback that reports to `view`.
Progress progressTo(ProgressView& view);

class DialogProgress : public ProgressView {
public:
    DialogProgress(QWidget* parent, const QString& label, int showAfterMs);
    ~DialogProgress() override;
    bool step(std::size_t done, std::size_t total) override;

    QProgressDialog& dialog() { return *dialog_; }
    // Called at every step before the Cancel button is looked at: where a test acts
    // as the user.
    std::function<void(QProgressDialog&, std::size_t done)> onStep;

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sinceUpdate_;
    bool updated_ = false;
};

}  // namespace mirel
