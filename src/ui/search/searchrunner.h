#pragma once
// The window's link search, off its thread: one worker keeps the search index and
// runs the newest search asked for; a newer request stops an older search at once,
// and only the newest one's result comes back, on the window's thread.
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/linksearch.h"
#include "catalogue/section.h"

namespace mirel {

// What a search found, and in what: the sections as they were when it was asked for.
struct SearchResult {
    std::uint64_t request = 0;
    std::string needle;  // stored bytes of one field
    std::shared_ptr<const std::vector<Section>> sections;
    LinkMatches matches;
};

class SearchRunner : public QObject {
    Q_OBJECT
public:
    explicit SearchRunner(QObject* parent = nullptr);
    // Stops the search under way and waits for the worker.
    ~SearchRunner() override;

    // Searches `sections` (a snapshot: nothing is copied) for `needle`; an empty
    // needle only brings the index up to date. Returns the request's number.
    std::uint64_t search(SectionsSnapshot sections, std::string needle);
    // The request whose result is wanted now: older ones are dropped.
    std::uint64_t latest() const { return latest_.load(); }
    // Drops every request asked for so far.
    void cancel();

    // Tests: runs on the worker before each request's work, with its number.
    std::function<void(std::uint64_t request)> onWork;

signals:
    void found(std::shared_ptr<const mirel::SearchResult> result);

private:
    struct Request {
        std::uint64_t number = 0;
        std::shared_ptr<const std::vector<Section>> sections;
        std::string needle;
    };
    void run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::optional<Request> next_;
    bool quit_ = false;
    std::atomic<std::uint64_t> latest_{0};
    std::uint64_t counter_ = 0;
    std::thread worker_;
};

}  // namespace mirel
