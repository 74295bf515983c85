#pragma once
// The page written off the window's thread: a worker writes it from a copy of
// everything the page reads, and the window hears back when the file is in place.
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "page/page.h"

namespace mirel {

class PageJob : public QObject {
    Q_OBJECT
public:
    // Catalogues with at least this many link lines are written in the worker;
    // smaller ones take less than a frame and are written at once.
    static constexpr std::size_t kBackgroundLines = 20000;
    // And so are catalogues of fewer but long lines.
    static constexpr std::size_t kBackgroundBytes = 1024 * 1024;

    explicit PageJob(QObject* parent = nullptr);
    // Waits for a write under way: the page is never left half done.
    ~PageJob() override;

    using Done = std::function<void(std::exception_ptr)>;
    // Writes the page of `in` to `path`. `done` runs on this object's thread once the
    // write has ended, with its error (or none); at once for a small catalogue, else
    // from the event loop. A write asked for while one is under way follows it.
    void write(const PageInput& in, const std::string& path, Done done);
    bool busy() const { return worker_.joinable(); }
    // Tests: the line count from which the worker writes.
    void setBackgroundLines(std::size_t lines) { backgroundLines_ = lines; }

private:
    struct Snapshot;
    void launch(std::unique_ptr<Snapshot> s);
    void finished(std::exception_ptr error);

    std::thread worker_;
    Done done_;
    std::unique_ptr<Snapshot> next_;  // asked for while the worker ran
    Done nextDone_;
    std::size_t backgroundLines_ = kBackgroundLines;
};

}  // namespace mirel
