#pragma once
// The part of a sync that talks to the remote (fetch, merge, push), run off the
// window's thread: the window stays in use and hears of each stage and of the end.
#include <QObject>
#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "sync/syncer.h"

namespace mirel {

class SyncRun : public QObject {
    Q_OBJECT
public:
    explicit SyncRun(QObject* parent = nullptr);
    // Stops a sync under way (its git ends) and waits for it.
    ~SyncRun() override;

    bool running() const { return worker_.joinable(); }
    // Prepares the sync of `folder` (Syncer::prepare); finished() follows.
    void start(const std::string& folder, SyncOptions options);

    // After finished(): what was prepared, or the error, and the repository it was
    // prepared in (holding the catalogues it read and wrote), for the landing.
    const SyncPlan& plan() const { return plan_; }
    std::exception_ptr error() const { return error_; }
    Repository& repository() { return *repo_; }

signals:
    void stage(int stage);  // a SyncStage
    void finished();

private:
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<Git> git_;
    std::unique_ptr<Repository> repo_;
    SyncPlan plan_;
    std::exception_ptr error_;
};

}  // namespace mirel
