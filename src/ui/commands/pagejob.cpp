#include "ui/commands/pagejob.h"

#include <QMetaObject>
#include <vector>

namespace mirel {

// Everything a page reads, owned, so the window may change its own copy meanwhile.
// The sections' lines are shared with the window's catalogue, not copied: a section
// that the window changes meanwhile gets lines of its own there (see LinkLines).
struct PageJob::Snapshot {
    SectionsSnapshot sections;
    SectionNames names, styles;
    std::vector<std::string> head, css;
    PageInput in;
    std::string path;

    Snapshot(const PageInput& from, const std::string& to) : in(from), path(to) {
        static const std::vector<std::string> none;
        sections = from.snapshot   ? from.snapshot
                   : from.sections ? std::make_shared<const Sections>(*from.sections)
                                   : std::make_shared<const Sections>();
        if (from.names) names = *from.names;
        if (from.styles) styles = *from.styles;
        head = from.headLines ? *from.headLines : none;
        css = from.css ? *from.css : none;
        in.sections = sections.get();
        in.names = &names;
        in.styles = &styles;
        in.headLines = &head;
        in.css = &css;
    }
};

PageJob::PageJob(QObject* parent) : QObject(parent) {}

PageJob::~PageJob() {
    if (worker_.joinable()) worker_.join();
}

void PageJob::write(const PageInput& in, const std::string& path, Done done) {
    std::size_t lines = 0, bytes = 0;
    if (in.sections)
        for (const Section& s : *in.sections) {
            lines += s.links.size();
            if (lines < backgroundLines_ && bytes < kBackgroundBytes) bytes += s.links.byteCount();
        }
    if (lines < backgroundLines_ && bytes < kBackgroundBytes && !busy()) {
        std::exception_ptr error;
        try {
            writePage(in, path);
        } catch (...) {
            error = std::current_exception();
        }
        done(error);
        return;
    }
    auto s = std::make_unique<Snapshot>(in, path);
    if (busy()) {  // the newer page follows; one that was waiting is dropped
        if (next_ && nextDone_) nextDone_(nullptr);
        next_ = std::move(s);
        nextDone_ = std::move(done);
        return;
    }
    done_ = std::move(done);
    launch(std::move(s));
}

void PageJob::launch(std::unique_ptr<Snapshot> s) {
    worker_ = std::thread([this, s = std::move(s)]() mutable {
        std::exception_ptr error;
        try {
            writePage(s->in, s->path);
        } catch (...) {
            error = std::current_exception();
        }
        s.reset();  // the copy is freed here, not on the window's thread
        // Queued to this object: dropped if it is gone, but the destructor waits.
        QMetaObject::invokeMethod(
            this, [this, error] { finished(error); }, Qt::QueuedConnection);
    });
}

void PageJob::finished(std::exception_ptr error) {
    if (worker_.joinable()) worker_.join();
    Done done = std::move(done_);
    done_ = nullptr;
    if (next_) {
        done_ = std::move(nextDone_);
        nextDone_ = nullptr;
        launch(std::move(next_));
    }
    if (done) done(std::move(error));
}

}  // namespace mirel
