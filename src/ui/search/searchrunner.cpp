#include "ui/search/searchrunner.h"

#include <QMetaObject>

#include "platform/codepage/casefold.h"
#include "platform/codepage/codepage.h"

namespace mirel {

SearchRunner::SearchRunner(QObject* parent) : QObject(parent) {
    qRegisterMetaType<std::shared_ptr<const mirel::SearchResult>>();
    worker_ = std::thread([this] { run(); });
}

SearchRunner::~SearchRunner() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
        next_.reset();
    }
    latest_ = ~std::uint64_t(0);  // whatever runs stops at its next look
    wake_.notify_all();
    worker_.join();
}

std::uint64_t SearchRunner::search(SectionsSnapshot sections, std::string needle) {
    std::uint64_t number;
    {
        std::lock_guard<std::mutex> guard(lock_);
        number = ++counter_;
        next_ = Request{number, std::move(sections), std::move(needle)};
        latest_ = number;
    }
    wake_.notify_all();
    return number;
}

void SearchRunner::cancel() {
    std::lock_guard<std::mutex> guard(lock_);
    next_.reset();
    latest_ = ++counter_;
}

void SearchRunner::run() {
    std::unique_ptr<LinkSearchIndex> index;
    const CodePage* indexed = nullptr;
    for (;;) {
        Request r;
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [this] { return quit_ || next_; });
            if (quit_) return;
            r = std::move(*next_);
            next_.reset();
        }
        if (onWork) onWork(r.number);
        const auto stale = [this, n = r.number] { return latest_.load() != n; };
        if (stale()) continue;
        // The code page is set when the settings are read; an index folded under
        // another one is built anew.
        const CodePage& cp = CodePage::active();
        if (!index || indexed != &cp) {
            index = std::make_unique<LinkSearchIndex>(cp);
            indexed = &cp;
        }
        // A newer request does not stop the index: it needs the same one.
        const auto quitting = [this] { return latest_.load() == ~std::uint64_t(0); };
        if (!index->update(*r.sections, quitting)) continue;
        if (r.needle.empty()) continue;
        auto result = std::make_shared<SearchResult>();
        result->request = r.number;
        result->sections = r.sections;
        if (!index->search(LinkNeedle(r.needle, index->folder()), result->matches, stale)) continue;
        result->needle = std::move(r.needle);
        std::shared_ptr<const SearchResult> done = std::move(result);
        // Queued to this object: dropped if it is gone (the destructor waits for us).
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                if (done->request == latest_.load()) emit found(done);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace mirel
