#pragma once
// The catalogue as the window holds it: the catalogue, its file in the program folder,
// and the two derived lists (section names shown in the section list, style names).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/merge/outsidemerge.h"
#include "catalogue/section.h"
#include "catalogue/sectionnames.h"
#include "platform/files/filestamp.h"

namespace mirel {

class Catalogue;

// A save of the catalogue as it was at one moment, written off the owner's thread
// (CatalogueDocument::prepareSave, writeSave, finishSave).
struct SaveState;
struct SaveJob {
    std::string path, backup;
    bool rotate = true, existed = false;
    SectionsSnapshot sections;
    std::vector<std::string> preamble;
    std::uint64_t revision = 0;
    FileStamp expect;  // the file as it should still be; another one is not written over
    std::shared_ptr<SaveState> state;
    std::uint64_t generation = 0;
    bool written = false, skipped = false;
    std::uint64_t hash = 0;
    std::size_t size = 0;
    std::string error;
    std::optional<std::string> readVersion;  // an outside version merged in: kept as read
};
// Any thread. Skipped when a later save was asked for meanwhile or the file changed.
void writeSave(SaveJob& job);

class CatalogueDocument {
public:
    explicit CatalogueDocument(std::string programFolder);
    ~CatalogueDocument();
    CatalogueDocument(const CatalogueDocument&) = delete;
    CatalogueDocument& operator=(const CatalogueDocument&) = delete;

    const std::string& folder() const { return folder_; }
    // Current catalogue file name, relative to the program folder.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    // folder + file name, resolved without regard to case when the exact name is missing.
    std::string filePath() const;

    // The catalogue itself (catalogue.h), held apart so that this header and the window's
    // need no more than the sections.
    Catalogue& catalogue() { return *cat_; }
    const Catalogue& catalogue() const { return *cat_; }
    // What most code needs of it: its sections to read (valid until it changes), the
    // same held as a snapshot, and its count of changes.
    const Sections& sections() const;
    SectionsSnapshot snapshot() const;
    std::uint64_t revision() const;

    // The section list items and the style-name list, parallel to the catalogue.
    const SectionNames& sectionNames() const { return names_; }
    const SectionNames& styleNames() const { return styles_; }
    // Item i of the section list only (the catalogue keeps its entry text).
    void setSectionName(std::size_t i, std::string name) { names_.set(i, std::move(name)); }
    // Item i of the style-name list only.
    void setStyleName(std::size_t i, std::string style) { styles_.set(i, std::move(style)); }

    // Empties the catalogue; the two lists stay until RazdelToMain.
    void RazdelClear();
    // Builds the section list and the style-name list anew from the sections.
    void RazdelToMain();
    // Replaces the catalogue by the file's contents (default catalogue first when the
    // file is missing) and rebuilds the lists. On a read error the catalogue and lists
    // stay empty, the error is thrown, and SaveMain refuses to overwrite that file
    // until a load of it succeeds.
    void LoadRazdels();
    // Writes the catalogue file. The version it replaces is kept as backupPath() (one
    // generation), rotated only when the new catalogue is written and differs from the
    // file: a save that changes no byte writes nothing, and a failed one leaves both
    // files as they were. A backup that holds the original of a file cut at a NUL byte
    // stays for the rest of this object's life.
    void SaveMain();
    // Told after each save that wrote the file, with the sections as the file held
    // them before (a history of versions records the save). What it throws, SaveMain
    // throws after the file is written.
    using SaveListener = std::function<void(const SectionsSnapshot& before)>;
    void setSaveListener(SaveListener listener) { saveListener_ = std::move(listener); }
    // The last load stopped at a NUL byte: the lines after it are not in the
    // catalogue. The first save keeps the untouched file as backupPath().
    bool cutAtNul() const { return cutAtNul_; }
    // What the window says (once per file and session) after a load that was cut.
    std::string cutAtNulNotice() const;
    // The catalogue file's path + ".bak".
    std::string backupPath() const { return filePath() + ".bak"; }
    // The catalogue differs from what it was when last read from or written to its
    // file. A change undone, or lines stored back as they were, leave it unchanged.
    bool unsaved() const;
    // Counts the reads and writes of the catalogue file.
    std::uint64_t saves() const { return saves_; }
    // True while the current catalogue file failed to load: SaveMain refuses it.
    bool saveRefused() const { return !unreadPath_.empty() && filePath() == unreadPath_; }
    // Turns a legacy catalogue (main.txt and a file per section) into the catalogue file.
    void ConvertFromOld();
    // The section merge without rebuilding the lists; returns the section's position.
    std::size_t merge(std::string_view entry, const std::vector<std::string>& lines);
    std::size_t merge(std::string_view entry, std::vector<std::string>&& lines);
    // The section merge, then both lists built anew.
    void AddToMain(std::string_view entry, const std::vector<std::string>& lines);

    // Exchanges sections i and j in the catalogue and both lists.
    void swapSections(std::size_t i, std::size_t j);
    // Removes section i from the catalogue and both lists.
    void removeSection(std::size_t i);

    // The catalogue-file switch: an existing file of that name becomes the current
    // catalogue file, otherwise the current name stays; then LoadRazdels.
    void switchFile(const std::string& name);

    // --- other writers (a sync client, git, another machine) ------------------------
    // SaveMain first merges what they changed, so it never writes over a change it has
    // not merged: the conflict copies beside the catalogue, then the file itself when
    // it differs from what this document last read or wrote. A merge that the brake
    // stops is asked about (hooks), and without a yes SaveMain throws and writes
    // nothing.
    void setMergeHooks(MergeHooks hooks) { hooks_ = std::move(hooks); }
    const MergeHooks& mergeHooks() const { return hooks_; }
    void setAllowLargeRemoval(bool allow) { allowLargeRemoval_ = allow; }
    // The catalogue file differs from what this document last read or wrote; `bytes`
    // gets the file's content then (read once it has settled). A missing file is none.
    bool changedOnDisk(std::string* bytes = nullptr, FileStamp* stamp = nullptr);
    // Merges the file's version in when it changed; throws when the brake held.
    std::optional<MergeOutcome> mergeDiskChange();
    // Merges every conflict copy of the catalogue file in; a merged copy goes into the
    // folder of merged copies at the next save.
    std::vector<MergeOutcome> mergeConflictCopies();
    // What a merge needs of the document, for prepareMerge on any thread.
    MergeInput mergeInput(std::string source, bool copy, std::string theirs, FileStamp disk) const;
    // Applies a prepared merge, asking when the brake held (outcome.applied says
    // whether it went in). The catalogue must not have changed since mergeInput.
    MergeOutcome adopt(PreparedMerge&& p);
    // A save in three steps, the writing off the owner's thread: the catalogue as it is
    // now, to be written over the file only while it still is `expect`; then (owner's
    // thread) the document takes the written version as saved, or throws its error.
    // A skipped job changes nothing. SaveMain waits for a job that is writing.
    SaveJob prepareSave(const FileStamp& expect);
    void finishSave(SaveJob& job);
    // The conflict record beside the catalogue file.
    std::string conflictRecord() const;
    // For a check off the owner's thread (readChanged, nextConflictCopy).
    const FileStamp& knownStamp() const { return known_; }
    bool knowsFile() const { return knownPath_ == filePath(); }
    const CopyState& copyState() const { return copies_; }
    // A copy to leave alone (it cannot be read, or a merge of it was declined); said
    // through the hooks once.
    void leaveCopy(const CopyFound& found);
    void noteOwnWriteLost() { copies_.ownWriteLost = true; }

private:
    void markSaved();
    // The file as just read or written: its stamp, and the version kept for merges.
    // `hash`: hashBytes(bytes), when known.
    void noteFile(const std::string& path, std::string_view bytes, const FileStamp& before,
                  bool written, std::optional<std::uint64_t> hash = std::nullopt);
    void noteWritten(const std::string& path, std::uint64_t hash, std::size_t size);
    void moveMergedCopies();
    std::string folder_;
    std::string fileName_ = "main.tex";
    std::unique_ptr<Catalogue> cat_;
    SectionNames names_;
    SectionNames styles_;
    std::string unreadPath_;  // a file that failed to load: never written over
    bool cutAtNul_ = false;
    std::uint64_t savedRevision_ = 0;
    std::uint64_t saves_ = 0;
    // The catalogue as last read or written, shared until it changes.
    SectionsSnapshot savedSections_;
    std::vector<std::string> savedPreamble_;
    // unsaved() for one revision: comparing lines is paid once per change.
    mutable std::uint64_t checkedRevision_ = 0;
    mutable bool checkedUnsaved_ = false;
    // Files cut at a NUL when loaded: their backup is the original, kept as it is.
    std::set<std::string> keptBackups_;
    std::set<std::string> cutFiles_;
    SaveListener saveListener_;
    // The catalogue file as last read or written, to see another writer's change.
    FileStamp known_;
    std::string knownPath_;
    MergeHooks hooks_;
    bool allowLargeRemoval_ = false;
    CopyState copies_;
    std::shared_ptr<SaveState> save_;
    // The outside version last merged in, to keep as the version read.
    std::optional<std::string> pendingRead_;
};

struct SaveState {
    std::mutex writing;
    std::uint64_t generation = 0;  // counts the saves asked for
};

}  // namespace mirel
