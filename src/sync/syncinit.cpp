#include "sync/syncinit.h"

#include "catalogue/catalogue_file.h"
#include "platform/files/textfile.h"
#include "sync/commitmessage.h"
#include "sync/folderfiles.h"
#include "sync/remoteurl.h"

namespace mirel {

namespace {

// A catalogue that holds nothing the user put there.
bool holdsNoLinksOfItsOwn(const std::optional<std::string>& bytes) {
    return !bytes || *bytes == joinLines(defaultCatalogueLines()) || bytes->empty();
}

// The branch the remote keeps its catalogue on: this folder's, else its only one or
// the one its HEAD names.
std::string remoteBranch(Git& git, const std::string& mine, const std::string& shown) {
    const std::string out = git.check({"for-each-ref", "--format=%(refname:strip=3)",
                                       std::string("refs/remotes/") + kRemoteName});
    std::vector<std::string> branches;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t nl = out.find('\n', at);
        const std::string b = out.substr(at, nl - at);
        if (!b.empty() && b != "HEAD") branches.push_back(b);
        at = nl == std::string::npos ? out.size() : nl + 1;
    }
    for (const std::string& b : branches)
        if (b == mine) return b;
    if (branches.size() == 1) return branches.front();
    if (branches.empty()) return {};
    const GitOutput r = git.talk(shown, {"ls-remote", "--symref", kRemoteName, "HEAD"});
    const std::string prefix = "ref: refs/heads/";
    const std::size_t p = r.out.find(prefix);
    if (p != std::string::npos) {
        const std::size_t end = r.out.find('\t', p);
        return r.out.substr(p + prefix.size(), end - p - prefix.size());
    }
    return branches.front();
}

// Reads nothing: every file of the remote is written, the folder's giving way.
class GivingWay : public FolderFiles {
public:
    explicit GivingWay(FolderFiles& files) : files_(files) {}
    std::optional<std::string> read(const std::string&) override { return std::nullopt; }
    void write(const std::string& name, const std::optional<std::string>& bytes) override {
        files_.write(name, bytes);
    }

private:
    FolderFiles& files_;
};

// Whether a file the folder shares, other than the catalogue, differs from the one
// the remote's `commit` holds.
bool differsFromRemote(const Repository& repo, const std::string& commit,
                       const std::string& catalogue, FolderFiles& files) {
    const Tree t = repo.tree(commit);
    for (const std::string& name : sharedFilesIn(repo.folder())) {
        if (name == catalogue) continue;
        const auto it = t.find(name);
        if (it == t.end() || it->second.type != "blob" ||
            files.read(name) != repo.blob(it->second.id))
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> initSync(const std::string& folder, const std::string& catalogue,
                                  const std::optional<std::string>& remote,
                                  const SyncOptions& options, FolderFiles& files) {
    std::vector<std::string> said;
    // Never taken for one of git's options.
    if (remote && (remote->empty() || remote->front() == '-'))
        throw GitError(GitError::Kind::Failed,
                       "A remote URL cannot be empty or start with \"-\": " + *remote);
    Git git(folder);
    git.setInteractive(true);
    Repository repo(git);
    const bool existed = git.isRepository();
    if (existed && remote) {
        const std::string url = repo.remoteUrl();
        if (!url.empty() && url != *remote)
            throw GitError(GitError::Kind::Failed,
                           "The program folder " + folder + " syncs with " + displayUrl(url) +
                               " already; to sync with another remote, change it with git "
                               "remote set-url origin URL");
    }
    if (!existed) git.check({"init", "-q", "-b", "main"});
    writeFolderFiles(folder);
    configureRepository(git, runningProgram());
    said.push_back(existed ? "The program folder " + folder + " is a git repository already"
                           : "The program folder " + folder + " is now a git repository");
    Syncer syncer(repo);
    if (!remote) {
        const std::string first = syncer.commitChanges(
            catalogue, repo.head().empty() ? "History begun on " + machineName() : "");
        if (!first.empty()) said.push_back("Its files are kept as version " + first.substr(0, 12));
        return said;
    }
    const std::string shown = displayUrl(*remote);
    const bool added = repo.remoteUrl().empty();
    if (added) git.check({"remote", "add", kRemoteName, *remote});
    try {
        git.talk(shown, {"fetch", "--quiet", "--no-tags", kRemoteName});
        const std::string branch = remoteBranch(git, repo.branch(), shown);
        const std::string theirs =
            branch.empty()
                ? std::string()
                : repo.refCommit(std::string("refs/remotes/") + kRemoteName + "/" + branch);
        if (!theirs.empty() && !holdsMirelFolder(repo, theirs))
            throw GitError(GitError::Kind::NotMirel,
                           "The remote " + shown +
                               " holds no Mirel folder (no catalogue *.tex at its top): this "
                               "folder does not sync with it");
        // A folder with no version yet takes the remote's branch name.
        if (repo.head().empty() && !branch.empty() && branch != repo.branch())
            git.check({"symbolic-ref", "HEAD", "refs/heads/" + branch});
        const bool ownLinks = !holdsNoLinksOfItsOwn(files.read(catalogue));
        const bool fresh = repo.head().empty();
        // A new folder takes the remote's files as they are; one of its own that
        // differs is first kept as a version, so it can come back.
        const bool giveWay = fresh && !theirs.empty() && !ownLinks &&
                             !differsFromRemote(repo, theirs, catalogue, files);
        if (!giveWay)
            syncer.commitChanges(
                catalogue, fresh ? "The links of " + machineName() + " before " +
                                       (theirs.empty() ? "the first sync" : "joining " + shown)
                                 : "");
        SyncOptions o = options;
        o.theirsWin = !theirs.empty() && !ownLinks;
        const SyncPlan plan = syncer.prepare(o);
        if (plan.stopped)
            throw GitError(GitError::Kind::Failed, "Not joined: the merge would remove " +
                                                       std::to_string(plan.removing) + " of " +
                                                       std::to_string(plan.holding) + " links");
        GivingWay fromRemote(files);
        const LandResult landed = syncer.land(plan, giveWay ? fromRemote : files);
        trackRemote(repo);
        if (theirs.empty())
            said.push_back("The remote " + shown + " was empty: it now holds this folder's links");
        else if (!ownLinks)
            said.push_back("The links of " + shown + " are now in this folder");
        else
            said.push_back(
                "Joined " + shown + ": " +
                (plan.cameIn.any() ? summarizeMerge(plan.cameIn) : "nothing new came in") +
                "; nothing was deleted");
        said.insert(said.end(), plan.notes.begin(), plan.notes.end());
        said.insert(said.end(), landed.notes.begin(), landed.notes.end());
    } catch (...) {
        // A remote that could not be joined is not kept: the next try may name another.
        if (added) git.run({"remote", "remove", kRemoteName});
        throw;
    }
    return said;
}

}  // namespace mirel
