#include "ui/sync/syncrun.h"

#include <QMetaObject>

#include "sync/repo.h"

namespace mirel {

SyncRun::SyncRun(QObject* parent) : QObject(parent) {}

SyncRun::~SyncRun() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void SyncRun::start(const std::string& folder, SyncOptions options) {
    // Throws GitError when there is no git: nothing has started then.
    if (running()) return;
    plan_ = {};
    error_ = nullptr;
    options.progress = [this](SyncStage s) {
        QMetaObject::invokeMethod(
            this, [this, s] { emit stage(static_cast<int>(s)); }, Qt::QueuedConnection);
    };
    // Made here, used by the worker alone until it has ended, then by the landing.
    repo_.reset();
    git_ = std::make_unique<Git>(folder);
    // No terminal to type a password on: the user's agent and helpers, or a clear
    // failure.
    git_->setInteractive(false);
    git_->setStop(&stop_);
    repo_ = std::make_unique<Repository>(*git_);
    worker_ = std::thread([this, options] {
        try {
            plan_ = Syncer(*repo_).prepare(options);
        } catch (...) {
            error_ = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                worker_.join();
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace mirel
