#include "ui/session/outsidewatch.h"

#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <exception>

#include "catalogue/document.h"
#include "catalogue/merge/mergebase.h"
#include "platform/folder/progfolder.h"
#include "ui/commandguard.h"
#include "ui/mergetext.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/text/textview.h"
#include "ui/uitext.h"
#include "ui/undo/undohistory.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

// A writer that writes in place is read once it has been quiet this long; a sync
// client that renames a finished file into place is read at once after it.
constexpr int kQuietMs = 250;

}  // namespace

// What the worker found: one merge ready to apply, or a copy to leave alone.
struct OutsideWatch::Found {
    std::uint64_t revision = 0;
    std::string path;
    std::unique_ptr<PreparedMerge> merge;
    std::optional<CopyFound> left;
    bool ownWrite = false;
    std::string error;
};

OutsideWatch::OutsideWatch(LinkViews& views, UndoHistory& history, Prompter& prompter,
                           QObject* parent)
    : QObject(parent), views_(views), history_(history), prompter_(prompter),
      watcher_(new QFileSystemWatcher(this)), soon_(new QTimer(this)) {
    soon_->setSingleShot(true);
    connect(soon_, &QTimer::timeout, this, &OutsideWatch::look);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &OutsideWatch::lookSoon);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &OutsideWatch::lookSoon);

    // The merges the document makes, here or before any save, are shown and said.
    MergeHooks hooks;
    hooks.confirmRemoval = [this](const MergeOutcome& o) {
        return prompter_.confirmDefaultNo(
            msgCount(Msg::MergeRemoves, o.report.oursLinks, pathToQ(o.source),
                     QString::number(o.report.intoOurs.linksDeleted)));
    };
    hooks.beforeChange = [this] {
        // What a command changed before is a step of its own.
        history_.record(msg(Msg::CatalogueChanged));
        const int sel = views_.selectedSection();
        selected_ = sel < 0 ? std::string()
                            : views_.document().sections().at(static_cast<std::size_t>(sel)).entry;
    };
    hooks.merged = [this](const MergeOutcome& o) { merged(o); };
    views_.document().setMergeHooks(std::move(hooks));
}

OutsideWatch::~OutsideWatch() {
    if (worker_.joinable()) worker_.join();
}

bool OutsideWatch::busy() const { return worker_.joinable() || soon_->isActive(); }

void OutsideWatch::rewatch() {
    const QStringList files = watcher_->files(), dirs = watcher_->directories();
    if (!files.isEmpty()) watcher_->removePaths(files);
    if (!dirs.isEmpty()) watcher_->removePaths(dirs);
    const std::string path = views_.document().filePath();
    watcher_->addPath(pathToQ(folderOf(path)));
    watcher_->addPath(pathToQ(path));
}

void OutsideWatch::watchCatalogue() {
    rewatch();
    look();
}

void OutsideWatch::lookSoon() {
    // A file replaced by a rename is a new file: it is watched anew.
    if (!watcher_->files().contains(pathToQ(views_.document().filePath()))) rewatch();
    soon_->start(kQuietMs);
}

void OutsideWatch::look() {
    if (worker_.joinable()) {
        again_ = true;
        return;
    }
    again_ = false;
    CatalogueDocument& doc = views_.document();
    if (doc.saveRefused()) return;
    auto found = std::make_shared<Found>();
    found->revision = doc.revision();
    found->path = doc.filePath();
    MergeInput in = doc.mergeInput({}, false, {}, {});
    const FileStamp known = doc.knownStamp();
    const bool knows = doc.knowsFile();
    const CopyState copies = doc.copyState();
    QPointer<OutsideWatch> self(this);
    worker_ = std::thread([this, self, found, in = std::move(in), known, knows, copies]() mutable {
        try {
            const MergeBase base(found->path);
            if (std::optional<CopyFound> copy = nextConflictCopy(found->path, copies)) {
                if (!copy->error.empty()) {
                    found->left = std::move(copy);
                } else {
                    found->ownWrite = copy->ownWrite;
                    in.source = copy->path;
                    in.copy = true;
                    in.theirs = std::move(copy->bytes);
                    found->merge =
                        std::make_unique<PreparedMerge>(prepareMerge(std::move(in), base));
                }
            } else if (knows) {
                if (std::optional<SettledFile> f = readChanged(found->path, known)) {
                    in.source = found->path;
                    in.theirs = std::move(f->bytes);
                    in.disk = f->stamp;
                    in.ownWriteLost = copies.ownWriteLost;
                    found->merge =
                        std::make_unique<PreparedMerge>(prepareMerge(std::move(in), base));
                }
            }
        } catch (const std::exception& e) {
            found->error = e.what();
        }
        // The window's object may be gone by then (only while it is being destroyed,
        // which waits for this thread).
        QMetaObject::invokeMethod(
            this,
            [self, found] {
                if (self) self->finished(found);
            },
            Qt::QueuedConnection);
    });
}

void OutsideWatch::finished(const std::shared_ptr<Found>& found) {
    if (worker_.joinable()) worker_.join();
    CatalogueDocument& doc = views_.document();
    // Changed meanwhile (a command, another file opened): looked at again from what
    // the window holds now.
    if (found->revision != doc.revision() || found->path != doc.filePath()) {
        look();
        return;
    }
    if (!found->error.empty()) {
        emit said(msg(Msg::NotMerged, toQ(found->error)));
        emit settled();
        return;
    }
    if (found->left) {
        doc.leaveCopy(*found->left);
        look();
        return;
    }
    if (!found->merge) {
        if (again_)
            look();
        else
            emit settled();
        return;
    }
    // What is typed in the views goes in first; the merge then starts again from it.
    const std::uint64_t revision = doc.revision();
    guarded(prompter_, [this] { history_.takeBackTyped(); });
    if (doc.revision() != revision) {
        look();
        return;
    }
    if (found->ownWrite) doc.noteOwnWriteLost();
    const MergeOutcome o = doc.adopt(std::move(*found->merge));
    // Shown and undoable now; in the file at once, so no one works from the old one,
    // written off the window's thread.
    if (o.applied && save()) return;
    look();  // the next copy, or a change that came meanwhile
}

bool OutsideWatch::save() {
    CatalogueDocument& doc = views_.document();
    auto job = std::make_shared<SaveJob>();
    if (!guarded(prompter_, [&] { *job = doc.prepareSave(doc.knownStamp()); })) return false;
    QPointer<OutsideWatch> self(this);
    worker_ = std::thread([this, self, job] {
        writeSave(*job);
        QMetaObject::invokeMethod(
            this,
            [self, job] {
                if (self) self->saved(job);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void OutsideWatch::saved(std::shared_ptr<SaveJob> job) {
    if (worker_.joinable()) worker_.join();
    guarded(prompter_, [&] { views_.document().finishSave(*job); });
    look();  // the next copy, or a change that came meanwhile (a skipped save too)
}

void OutsideWatch::merged(const MergeOutcome& o) {
    const QString source = pathToQ(fileNameOf(o.source));
    if (!o.error.empty() && !o.applied) {
        emit said(msg(Msg::NotMerged, toQ(o.error)));
        return;
    }
    if (!o.applied) {
        emit said(msgCount(Msg::MergeNotApplied, o.report.intoOurs.linksDeleted, source));
        return;
    }
    // The views show the merged catalogue, on the section they showed.
    views_.fillSectionList();
    int select = -1;
    const SectionNames& names = views_.document().sectionNames();
    const Sections& sections = views_.document().sections();
    for (std::size_t i = 0; i < sections.size() && select < 0; ++i)
        if (!selected_.empty() && sections[i].entry == selected_) select = static_cast<int>(i);
    if (select < 0 && !names.empty()) select = 0;
    if (select < 0) {
        views_.clearLinkViews();
    } else {
        views_.selectSection(select);
        guarded(prompter_, [this] { views_.LoadRazdel(-1); });
    }
    const QString summary = mergeSummaryText(o.report.intoOurs);
    const QString what = summary.isEmpty() ? msg(Msg::MergeNothingNew) : summary;
    QString text = o.copy ? msg(Msg::MergedFromCopy, what, source) : msg(Msg::MergedFromDisk, what);
    history_.record(text);
    if (o.report.unionFallback) text = msg(Msg::MergeWithoutBase, text);
    if (!o.recordPath.empty()) {
        emit said(msg(Msg::MergeConflictsKept, text, pathToQ(o.recordPath)));
        emit conflictsRecorded(pathToQ(o.recordPath));
    } else {
        emit said(text);
    }
}

}  // namespace mirel
