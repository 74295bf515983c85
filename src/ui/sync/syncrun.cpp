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
    if (running()) return;
    plan_ = {};
    error_ = nullptr;
    options.progress = [this](SyncStage s) {
        QMetaObject::invokeMethod(
            this, [this, s] { emit stage(static_cast<int>(s)); }, Qt::QueuedConnection);
    };
    worker_ = std::thread([this, folder, options] {
        try {
            Git git(folder);
            // No terminal to type a password on: the user's agent and helpers, or a
            // clear failure.
            git.setInteractive(false);
            git.setStop(&stop_);
            Repository repo(git);
            plan_ = Syncer(repo).prepare(options);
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
