#include "catalogue/document.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/merge/conflictcopies.h"
#include "catalogue/merge/conflictrecord.h"
#include "catalogue/merge/mergebase.h"
#include "platform/error.h"
#include "platform/files/contenthash.h"
#include "platform/files/filebytes.h"
#include "platform/files/textfile.h"
#include "platform/folder/backup.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

// The hash of the bytes read, for the version kept for merges: beside the parse, on a
// thread of its own when the file is large (both only read the bytes).
std::future<std::uint64_t> hashAside(const std::shared_ptr<const FileBytes>& bytes) {
    constexpr std::size_t kWorthAThread = 4 * 1024 * 1024;
    auto hash = [bytes] { return hashBytes(bytes->view()); };
    if (bytes->size() >= kWorthAThread) {
        try {
            return std::async(std::launch::async, hash);
        } catch (const std::system_error&) {
            // No thread to be had: taken when asked for.
        }
    }
    return std::async(std::launch::deferred, hash);
}

}  // namespace

CatalogueDocument::CatalogueDocument(std::string programFolder)
    : folder_(std::move(programFolder)), cat_(std::make_unique<Catalogue>()),
      savedSections_(cat_->snapshot()), save_(std::make_shared<SaveState>()) {}

CatalogueDocument::~CatalogueDocument() = default;

const Sections& CatalogueDocument::sections() const { return cat_->sections(); }

SectionsSnapshot CatalogueDocument::snapshot() const { return cat_->snapshot(); }

std::uint64_t CatalogueDocument::revision() const { return cat_->revision(); }

std::string CatalogueDocument::filePath() const { return resolveInFolder(folder_, fileName_); }

void CatalogueDocument::RazdelClear() { cat_->clear(); }

void CatalogueDocument::RazdelToMain() {
    // Both read the catalogue as it is now; nothing is copied until one is changed.
    names_ = SectionNames(cat_->snapshot(), 1);
    styles_ = SectionNames(cat_->snapshot(), 2);
}

void CatalogueDocument::LoadRazdels() {
    RazdelClear();
    names_.clear();
    styles_.clear();
    const std::string path = filePath();
    ensureCatalogueFile(path);
    cutAtNul_ = false;
    copies_.merged.clear();
    pendingRead_.reset();
    std::shared_ptr<const FileBytes> bytes;
    const FileStamp before = statFile(path);
    std::future<std::uint64_t> hash;
    try {
        bytes = std::make_shared<const FileBytes>(FileBytes::read(path));
        hash = hashAside(bytes);
        parseCatalogueBytes(bytes, *cat_, cutAtNul_);
    } catch (const Error&) {
        unreadPath_ = path;
        throw;
    }
    noteFile(path, bytes->view(), before, false, hash.get());
    if (cutAtNul_) cutFiles_.insert(path);
    unreadPath_.clear();
    RazdelToMain();
    markSaved();
}

std::string CatalogueDocument::cutAtNulNotice() const {
    return "The catalogue file " + filePath() +
           " holds a NUL byte and was read only up to it. The file as it is now will be kept as " +
           backupPath() + " when the catalogue is saved.";
}

void CatalogueDocument::noteFile(const std::string& path, std::string_view bytes,
                                 const FileStamp& before, bool written,
                                 std::optional<std::uint64_t> hash) {
    known_ = statFile(path);
    known_.hash = hash ? *hash : hashBytes(bytes);
    // Replaced while it was read: the times are someone else's, so only the content
    // can tell at the next look.
    if (!known_.sameMetadata(before) || known_.size != bytes.size()) known_.inode = 0;
    knownPath_ = path;
    try {
        MergeBase base(path);
        if (written)
            base.recordWritten(bytes, known_.hash);
        else
            base.recordRead(bytes, known_.hash);
    } catch (const Error&) {
        // Without a kept version the next merge keeps both sides' links: nothing is lost.
    }
}

bool CatalogueDocument::changedOnDisk(std::string* bytes, FileStamp* stamp) {
    if (!knowsFile()) return false;  // never read: nothing to tell apart
    std::optional<SettledFile> f = readChanged(filePath(), known_);
    if (!f) {
        // The same content: the new times say so from now on.
        const FileStamp now = statFile(filePath());
        if (now.exists && !now.sameMetadata(known_) && now.size == known_.size) {
            const std::uint64_t hash = known_.hash;
            known_ = now;
            known_.hash = hash;
        }
        return false;
    }
    if (bytes) *bytes = std::move(f->bytes);
    if (stamp) *stamp = f->stamp;
    return true;
}

MergeInput CatalogueDocument::mergeInput(std::string source, bool copy, std::string theirs,
                                         FileStamp disk) const {
    MergeInput in;
    in.ours = cat_->snapshot();
    in.preamble = cat_->preamble;
    in.revision = cat_->revision();
    in.source = std::move(source);
    in.copy = copy;
    in.theirs = std::move(theirs);
    in.disk = disk;
    in.allowLargeRemoval = allowLargeRemoval_;
    return in;
}

std::optional<MergeOutcome> CatalogueDocument::mergeDiskChange() {
    std::string bytes;
    FileStamp stamp;
    if (!changedOnDisk(&bytes, &stamp)) return std::nullopt;
    const std::string path = filePath();
    MergeInput in = mergeInput(path, false, std::move(bytes), stamp);
    in.ownWriteLost = copies_.ownWriteLost;
    MergeOutcome o = adopt(prepareMerge(std::move(in), MergeBase(path)));
    if (!o.applied)
        throw Error("The catalogue file " + path +
                    " was changed by another program, and merging its version would remove " +
                    std::to_string(o.report.intoOurs.linksDeleted) + " of " +
                    std::to_string(o.report.oursLinks) +
                    " links, so it was not merged and nothing was saved");
    return o;
}

std::vector<MergeOutcome> CatalogueDocument::mergeConflictCopies() {
    std::vector<MergeOutcome> out;
    if (saveRefused()) return out;
    const std::string path = filePath();
    while (std::optional<CopyFound> found = nextConflictCopy(path, copies_)) {
        if (!found->error.empty()) {
            leaveCopy(*found);
            continue;
        }
        // The version this machine wrote, turned into a copy by a sync client: the
        // file's new version did not start from it.
        if (found->ownWrite) copies_.ownWriteLost = true;
        MergeOutcome o = adopt(prepareMerge(
            mergeInput(found->path, true, std::move(found->bytes), {}), MergeBase(path)));
        out.push_back(std::move(o));
    }
    return out;
}

void CatalogueDocument::leaveCopy(const CopyFound& found) {
    if (!copies_.declined.insert(copyKey(found.path, found.bytes)).second) return;
    MergeOutcome left;
    left.source = found.path;
    left.copy = true;
    left.error = found.error;
    if (hooks_.merged && !left.error.empty()) hooks_.merged(left);
}

MergeOutcome CatalogueDocument::adopt(PreparedMerge&& p) {
    MergeOutcome o = std::move(p.outcome);
    if (o.report.stopped && !(hooks_.confirmRemoval && hooks_.confirmRemoval(o))) {
        if (o.copy) copies_.declined.insert(copyKey(o.source, p.in.theirs));
        if (hooks_.merged) hooks_.merged(o);
        return o;
    }
    o.applied = true;
    if (hooks_.beforeChange) hooks_.beforeChange();
    cat_->restoreSections(std::make_shared<const Sections>(std::move(p.sections)));
    cat_->preamble = std::move(p.preamble);
    RazdelToMain();
    const std::string path = filePath();
    if (o.copy) {
        copies_.merged.push_back(o.source);
    } else {
        known_ = p.in.disk;
        knownPath_ = path;
        copies_.ownWriteLost = false;
        // Kept as the version read with the save that follows, off the owner's thread
        // when the save is: a large file takes a while to write.
        pendingRead_ = std::move(p.in.theirs);
    }
    try {
        if (appendConflictRecord(conflictRecord(), o.source, o.report))
            o.recordPath = conflictRecord();
    } catch (const Error& e) {
        o.error = e.what();
    }
    if (hooks_.merged) hooks_.merged(o);
    return o;
}

std::string CatalogueDocument::conflictRecord() const { return conflictRecordPath(filePath()); }

void CatalogueDocument::markSaved() {
    savedRevision_ = cat_->revision();
    ++saves_;
    savedSections_ = cat_->snapshot();
    savedPreamble_ = cat_->preamble;
}

bool CatalogueDocument::unsaved() const {
    const std::uint64_t now = cat_->revision();
    if (now == savedRevision_) return false;
    if (now == checkedRevision_) return checkedUnsaved_;
    auto differs = [this] {
        const Sections& sections = cat_->sections();
        if (cat_->preamble != savedPreamble_) return true;
        if (&sections == savedSections_.get()) return false;
        const Sections& saved = *savedSections_;
        if (sections.size() != saved.size()) return true;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const Section& a = sections[i];
            const Section& b = saved[i];
            if (a.entry != b.entry) return true;
            if (!a.links.sharesWith(b.links) && !(a.links == b.links)) return true;
        }
        return false;
    };
    checkedUnsaved_ = differs();
    checkedRevision_ = now;
    return checkedUnsaved_;
}

void CatalogueDocument::ConvertFromOld() { convertFromOld(folder_); }

std::size_t CatalogueDocument::merge(std::string_view entry,
                                     const std::vector<std::string>& lines) {
    return cat_->merge(entry, lines);
}

std::size_t CatalogueDocument::merge(std::string_view entry, std::vector<std::string>&& lines) {
    return cat_->merge(entry, std::move(lines));
}

void CatalogueDocument::AddToMain(std::string_view entry, const std::vector<std::string>& lines) {
    merge(entry, lines);
    RazdelToMain();
}

void CatalogueDocument::swapSections(std::size_t i, std::size_t j) {
    cat_->swap(i, j);
    names_.swap(i, j);
    styles_.swap(i, j);
}

void CatalogueDocument::removeSection(std::size_t i) {
    cat_->remove(i);
    names_.erase(i);
    styles_.erase(i);
}

void CatalogueDocument::switchFile(const std::string& name) {
    if (fileExists(resolveInFolder(folder_, name))) fileName_ = name;
    LoadRazdels();
}

}  // namespace mirel
