#pragma once
// Sync of a program folder with its remote, through the user's git: commit, fetch,
// merge the remote's catalogues with Mirel's own merge (the base is the commit git
// knows both started from), commit the merge, push; a push that loses a race to
// another machine fetches and merges again. History is never rewritten: nothing is
// forced, no commit is dropped, and a folder away for months catches up by the same
// merge.
//
// In two steps, so that a window can go on while the network is slow: prepare()
// touches neither the folder's files nor its branch, and may run on any thread;
// land() then brings the files and the branch to the result, merging what changed
// in the folder meanwhile.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/merge/catalogue_merge.h"
#include "platform/files/textfile.h"
#include "sync/repo.h"

namespace mirel {

enum class SyncStage { Fetching, Merging, Pushing, Landing };

struct SyncPlan;

struct SyncOptions {
    bool yes = false;  // the brake's yes: a sync may remove more than a fifth of the links
    int attempts = 5;  // pushes that lose a race before giving up
    // The folder shares no history with the remote and has no links of its own yet:
    // the remote's files are taken (see TreeMergeOptions).
    bool theirsWin = false;
    std::function<void(SyncStage)> progress;
    // Runs before each push (tests: another machine pushes first).
    std::function<void()> beforePush;
    // Runs beside each push, on another thread, with what the push would bring: a
    // landing on disk makes its files ready meanwhile (DiskFiles::stage).
    std::function<void(const SyncPlan&)> whilePushing;
};

// What prepare() found.
struct SyncPlan {
    std::string remote;                // its URL
    std::string from;                  // the branch's commit when the sync began
    std::string to;                    // the commit it moves to (== from: nothing came in)
    std::vector<std::string> changed;  // names whose content `to` holds differently
    MergeCounts cameIn;                // what the merge changed in this folder's catalogues
    std::vector<std::string> notes;    // conflicts, files where this machine's was kept
    // The catalogues whose merge had to choose: what it did not take, for the record.
    std::vector<std::pair<std::string, MergeReport>> conflicts;
    // What the notes tell, for a window that tells it in its own language: the
    // catalogue merges they describe (conflicts, no base, a NUL byte), the other files
    // both sides changed (this machine's kept), the hosts whose icon both sides changed.
    std::vector<std::pair<std::string, MergeReport>> mergeReports;
    std::vector<std::string> keptOurs;
    std::size_t iconsBothSides = 0;
    std::size_t wentOut = 0;  // versions the remote got from this folder
    // The brake held: nothing was pushed, and land() must not run without a yes.
    bool stopped = false;
    std::size_t removing = 0, holding = 0;  // links the merge would remove, of those held
};

// The files of the folder as their writer holds them: the window's catalogue is the
// one it shows, with what was typed during the sync.
class FolderFiles {
public:
    virtual ~FolderFiles() = default;
    // The bytes of `name` now; none when the folder has no such file.
    virtual std::optional<std::string> read(const std::string& name) = 0;
    // Replaces `name` (a catalogue keeps its backup); none: removes it.
    virtual void write(const std::string& name, const std::optional<std::string>& bytes) = 0;
};

// The files on disk, each catalogue replaced with its backup (<name>.bak) as a save
// keeps it.
class DiskFiles : public FolderFiles {
public:
    explicit DiskFiles(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::string> read(const std::string& name) override;
    void write(const std::string& name, const std::optional<std::string>& bytes) override;
    // Writes the catalogues that `plan` would bring under temporary names beside them,
    // complete and synced, so that the landing only renames them; a landing that
    // writes other bytes, or none, leaves them to be removed.
    void stage(const Repository& repo, const SyncPlan& plan);

private:
    struct Staged {
        std::string bytes;
        std::unique_ptr<StagedFile> file;
    };
    std::string folder_;
    std::map<std::string, Staged> staged_;
};

struct LandResult {
    // The folder held changes made during the sync: merged in, not yet committed.
    bool changedMeanwhile = false;
    // The conflict records (<catalogue>.conflicts) that were written to.
    std::vector<std::string> records;
    std::vector<std::string> written;  // names whose file was replaced or removed
    std::vector<std::string> notes;
    // What the notes tell: the catalogues merged with what changed meanwhile that had to
    // choose, the other files changed meanwhile (this machine's kept), the names not
    // written because the folder does not share them.
    std::vector<std::pair<std::string, MergeReport>> mergeReports;
    std::vector<std::string> keptHere, notWritten;
};

class Syncer {
public:
    explicit Syncer(Repository& repo) : repo_(repo) {}

    // Commits what changed among the tracked files, with a message from the change of
    // the catalogue `catalogue` since the last commit (or the subject `given`, when one is).
    // Returns the commit, or empty when nothing changed.
    std::string commitChanges(const std::string& catalogue, const std::string& given = {});

    // Fetches, merges and pushes. Throws GitError (no remote, unreachable, refused,
    // not a Mirel folder) with nothing changed in the folder.
    SyncPlan prepare(const SyncOptions& options);
    // The folder's files and branch become plan.to's, merged with what `files` holds
    // now where that changed since plan.from. Throws Error when the branch moved.
    LandResult land(const SyncPlan& plan, FolderFiles& files);

private:
    void record(const std::string& name, const std::string& source, const MergeReport& report,
                LandResult& out);
    Repository& repo_;
};

// The folder's branch follows the remote's of the same name, so that a plain `git
// pull` and `git push` in it know where to go (set once).
void trackRemote(const Repository& repo);

// Whether commit `commit` holds a Mirel folder: a catalogue, or the attributes that
// name Mirel's merge.
bool holdsMirelFolder(const Repository& repo, const std::string& commit);

}  // namespace mirel
