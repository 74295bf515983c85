#pragma once
// Every save a restore point: when the program folder is a repository, each save of
// the catalogue becomes a commit whose message names what changed ("3 links added to
// News"). The commit is local and made while the saver holds the folder's lock, of
// the file as the safe replace left it, never of a file half written.
#include <memory>
#include <string>

#include "catalogue/section.h"

namespace mirel {

class CatalogueDocument;
class Git;
class Repository;

class SaveCommitter {
public:
    // Looks once whether `folder` is a repository; when it is not (or there is no git),
    // saves make no commits.
    explicit SaveCommitter(std::string folder, bool interactive = true);
    ~SaveCommitter();

    bool active() const { return repo_ != nullptr; }
    // Look again, after the folder became a repository.
    void refresh();

    // Commits every save of `doc` from now on (a commit that fails throws from its save).
    void watch(CatalogueDocument& doc);

    // After a save of catalogue `name` that changed it from `before` to `after`.
    // Held (not committed) while paused.
    void saved(const std::string& name, const Sections& before, const Sections& after);
    // The first line of the next commit, instead of the one made from the changes.
    void setSubject(std::string subject) { subject_ = std::move(subject); }

    // While a sync runs, saves only write the file: the commit follows the sync.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }
    // A save waits for its commit (paused, or the last one failed).
    bool pending() const { return pendingName_.size() > 0; }
    // Forgets what was held (the sync's landing has recorded it).
    void drop();

    // Commits what the saves held and anything else changed among the tracked files.
    // Returns the new commit's id, empty when nothing changed. Throws GitError.
    std::string commitNow();

private:
    std::string folder_;
    bool interactive_;
    std::unique_ptr<Git> git_;
    std::unique_ptr<Repository> repo_;
    bool paused_ = false;
    std::string subject_;
    // The catalogue as the last commit held it, and as the last save left it.
    std::string pendingName_;
    SectionsSnapshot pendingBefore_, pendingAfter_;
};

}  // namespace mirel
