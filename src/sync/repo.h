#pragma once
// A program folder's repository, through the user's git: its commits, trees and
// blobs, and the commits that Mirel makes in it. Every method throws Error
// (GitError) when git fails.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sync/git.h"

namespace mirel {

// One name of a commit's tree.
struct TreeEntry {
    std::string mode, type, id;
    bool operator==(const TreeEntry&) const = default;
};
// A commit's files as a program folder holds them, by name: the names at the top of its
// tree, and in place of the folder of icons the names in it ("icons/example_2eorg-16.png").
using Tree = std::map<std::string, TreeEntry>;

// The remote every program folder syncs with.
inline constexpr const char* kRemoteName = "origin";
// The one folder of a program folder that it shares, the links' icons.
inline constexpr const char* kIconFolderName = "icons";

class Repository {
public:
    explicit Repository(Git& git) : git_(git) {}

    Git& git() { return git_; }
    const Git& git() const { return git_; }
    const std::string& folder() const { return git_.folder(); }

    // The commit HEAD names; empty while the branch has none yet.
    std::string head() const;
    // The branch HEAD is on ("main").
    std::string branch() const;
    // The commit that `rev` names (an id, a short id, "HEAD~2"); none: Error "There is
    // no version REV in ...".
    std::string commitOf(const std::string& rev) const;
    // The same for a ref that may be missing: empty then.
    std::string refCommit(const std::string& ref) const;

    // The names of a commit (empty for none), the icons' among them.
    Tree tree(const std::string& commit) const;
    // A blob's bytes. The few large ones a sync reads again (a catalogue, the merged
    // one just written) are kept while this object lives.
    std::string blob(const std::string& id) const;
    // Several blobs, read at once.
    std::vector<std::string> blobs(const std::vector<std::string>& ids) const;
    // The bytes of `name` in `commit`; none when the commit has no such file.
    std::optional<std::string> fileAt(const std::string& commit, const std::string& name) const;
    std::string writeBlob(std::string_view bytes) const;
    // The tree of `tree`'s names, the icons' in a folder of their own.
    std::string writeTree(const Tree& tree) const;
    // A commit of `tree` with these parents (none for the first).
    std::string commitTree(const std::string& tree, const std::vector<std::string>& parents,
                           const std::string& message) const;
    // The branch moves from `from` (empty: it has no commit yet) to `to`; when someone
    // moved it meanwhile, Error and nothing changes.
    void moveBranch(const std::string& to, const std::string& from) const;
    // The index holds `commit`'s tree (the files are already as it holds them).
    void setIndex(const std::string& commit) const;

    // The newest commit both reach; empty when they share none.
    std::string mergeBase(const std::string& a, const std::string& b) const;
    // Whether `ancestor` is `commit` or one of its ancestors.
    bool isAncestor(const std::string& ancestor, const std::string& commit) const;

    // The URL of the remote; empty when there is none.
    std::string remoteUrl() const;

    // Commits what changed among the tracked files of the folder (the .gitignore says
    // which), with the message that `message` makes from the names that changed; none
    // changed: nothing, and an empty id back.
    template <class MakeMessage>
    std::string commitFiles(MakeMessage&& message) {
        const std::vector<std::string> names = stageFiles();
        if (names.empty()) return {};
        return commitStaged(message(names));
    }

    // Whether a tracked file differs from HEAD, or a file to track is new (one look,
    // changing nothing).
    bool filesChanged() const;

    // The git options that name the author when the user's git has no name or e-mail
    // address of its own ("user.name", "user.email"); none when it has.
    std::vector<std::string> identity() const;

private:
    // Stages every change of the tracked files; the names whose content changed.
    std::vector<std::string> stageFiles();
    std::string commitStaged(const std::string& message);
    std::vector<std::string> with(std::vector<std::string> args) const;

    Git& git_;
    mutable std::optional<std::vector<std::string>> identity_;
    mutable std::mutex blobsLock_;
    mutable std::map<std::string, std::string> blobs_;
    mutable std::map<std::string, Tree> trees_;
};

// The id git prints, without its line end.
std::string firstLine(const std::string& out);

}  // namespace mirel
