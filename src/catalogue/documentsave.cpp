#include <mutex>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/merge/conflictcopies.h"
#include "catalogue/merge/mergebase.h"
#include "platform/error.h"
#include "platform/files/contenthash.h"
#include "platform/files/filebytes.h"
#include "platform/files/textfile.h"
#include "platform/folder/backup.h"

namespace mirel {

namespace {

// The catalogue's lines into a file being written, hashed on the way.
void produce(FileSink& sink, const Sections& sections, const std::vector<std::string>& preamble,
             ContentHasher& hash, std::size_t& size) {
    sink.onFlush = [&hash, &size](std::string_view piece) {
        hash.add(piece);
        size += piece.size();
    };
    writeSectionsTo(sink, sections, preamble);
}

}  // namespace

void CatalogueDocument::SaveMain() {
    const std::string path = filePath();
    if (saveRefused()) {
        throw Error("The catalogue file " + path +
                    " could not be read, so it is not written over; reload it first");
    }
    const std::string backup = path + ".bak";
    const bool rotate = !keptBackups_.count(backup);
    const bool existed = fileExists(path);
    // Another writer's change is merged first: it is never written over.
    mergeConflictCopies();
    // Again while it changes: another version may arrive while a question is open.
    for (int i = 0; i < 8 && mergeDiskChange(); ++i) {
    }
    // The hash of what is written, not of what the file holds after: another writer's
    // version arriving just then is seen at the next look.
    ContentHasher hash;
    std::size_t size = 0;
    bool written = false;
    {
        std::lock_guard<std::mutex> lock(save_->writing);
        ++save_->generation;
        written = replaceKeepingBackup(path, backup, rotate, [this, &hash, &size](FileSink& sink) {
            produce(sink, cat_->sections(), cat_->preamble, hash, size);
        });
    }
    // The first save after a load cut at a NUL has just kept the original.
    if (written && rotate && existed && cutFiles_.count(path)) keptBackups_.insert(backup);
    noteWritten(path, hash.digest(), size);
    const SectionsSnapshot before = savedSections_;
    markSaved();
    moveMergedCopies();
    if (written && saveListener_) saveListener_(before);
}

SaveJob CatalogueDocument::prepareSave(const FileStamp& expect) {
    SaveJob job;
    job.path = filePath();
    if (saveRefused())
        throw Error("The catalogue file " + job.path +
                    " could not be read, so it is not written over; reload it first");
    job.backup = job.path + ".bak";
    job.rotate = !keptBackups_.count(job.backup);
    job.existed = fileExists(job.path);
    job.sections = cat_->snapshot();
    job.preamble = cat_->preamble;
    job.revision = cat_->revision();
    job.expect = expect;
    job.state = save_;
    job.readVersion = std::move(pendingRead_);
    pendingRead_.reset();
    std::lock_guard<std::mutex> lock(save_->writing);
    job.generation = ++save_->generation;
    return job;
}

void writeSave(SaveJob& job) {
    if (job.readVersion) {
        try {
            MergeBase(job.path).recordRead(*job.readVersion);
        } catch (const Error&) {
            // The next merge then starts from an older version: it loses nothing.
        }
        job.readVersion.reset();
    }
    try {
        std::lock_guard<std::mutex> lock(job.state->writing);
        // A later save was asked for, or the file is no longer the version merged: not
        // written over, looked at again.
        if (job.generation != job.state->generation ||
            !statFile(job.path).sameMetadata(job.expect)) {
            job.skipped = true;
            return;
        }
        ContentHasher hash;
        job.written = replaceKeepingBackup(job.path, job.backup, job.rotate, [&](FileSink& sink) {
            produce(sink, *job.sections, job.preamble, hash, job.size);
        });
        job.hash = hash.digest();
        MergeBase base(job.path);
        if (!base.holds(".written", job.hash, job.size)) {
            const FileBytes bytes = FileBytes::read(job.path);
            if (hashBytes(bytes.view()) == job.hash) base.recordWritten(bytes.view(), job.hash);
        }
    } catch (const std::exception& e) {
        job.error = e.what();
    }
}

void CatalogueDocument::finishSave(SaveJob& job) {
    if (job.skipped) return;
    if (!job.error.empty()) throw Error(job.error);
    if (job.path != filePath()) return;
    if (job.written && job.rotate && job.existed && cutFiles_.count(job.path))
        keptBackups_.insert(job.backup);
    known_ = statFile(job.path);
    known_.hash = job.hash;
    if (known_.size != job.size) known_.inode = 0;
    knownPath_ = job.path;
    savedRevision_ = job.revision;
    ++saves_;
    const SectionsSnapshot before = std::move(savedSections_);
    savedSections_ = job.sections;
    savedPreamble_ = job.preamble;
    moveMergedCopies();
    if (job.written && saveListener_) saveListener_(before);
}

void CatalogueDocument::noteWritten(const std::string& path, std::uint64_t hash, std::size_t size) {
    if (pendingRead_) {
        try {
            MergeBase(path).recordRead(*pendingRead_);
        } catch (const Error&) {
        }
        pendingRead_.reset();
    }
    known_ = statFile(path);
    known_.hash = hash;
    if (known_.size != size) known_.inode = 0;  // someone else's already: compare contents
    knownPath_ = path;
    try {
        // The version kept is read back only when it must be written anew.
        MergeBase base(path);
        if (!base.holds(".written", hash, size)) {
            // Only what was written: another writer's version is no base of ours.
            const FileBytes bytes = FileBytes::read(path);
            if (hashBytes(bytes.view()) == hash) base.recordWritten(bytes.view(), hash);
        }
    } catch (const Error&) {
    }
}

void CatalogueDocument::moveMergedCopies() {
    std::string failed;
    for (const std::string& copy : copies_.merged) {
        try {
            moveToMerged(filePath(), copy);
        } catch (const Error& e) {
            failed += std::string(failed.empty() ? "" : "; ") + e.what();
        }
    }
    copies_.merged.clear();
    if (!failed.empty())
        throw Error("The catalogue was saved with the merged copies, but " + failed);
}

}  // namespace mirel
