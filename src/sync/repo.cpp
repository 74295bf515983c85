#include "sync/repo.h"

#include <future>

#include "sync/commitmessage.h"

namespace mirel {

std::string firstLine(const std::string& out) {
    const std::size_t nl = out.find('\n');
    return out.substr(0, nl);
}

std::vector<std::string> Repository::identity() const {
    if (!identity_) {
        const std::string set = git_.run({"config", "--get-regexp", "^user\\.(name|email)$"}).out;
        const bool named = set.find("user.name ") != std::string::npos;
        const bool mailed = set.find("user.email ") != std::string::npos;
        std::vector<std::string> args;
        const std::string host = machineName();
        if (!named) args.insert(args.end(), {"-c", "user.name=Mirel on " + host});
        if (!mailed) args.insert(args.end(), {"-c", "user.email=mirel@" + host});
        identity_ = std::move(args);
    }
    return *identity_;
}

std::vector<std::string> Repository::with(std::vector<std::string> args) const {
    std::vector<std::string> all = identity();
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::string Repository::head() const { return refCommit("HEAD"); }

std::string Repository::branch() const {
    const GitOutput r = git_.run({"symbolic-ref", "--short", "-q", "HEAD"});
    const std::string name = firstLine(r.out);
    return r.status == 0 && !name.empty() ? name : "main";
}

std::string Repository::refCommit(const std::string& ref) const {
    const GitOutput r = git_.run({"rev-parse", "-q", "--verify", ref + "^{commit}"});
    return r.status == 0 ? firstLine(r.out) : std::string();
}

std::string Repository::commitOf(const std::string& rev) const {
    // Never an option: a version named "-x" is looked up as a name.
    std::string id = rev.empty() || rev[0] == '-' ? std::string() : refCommit(rev);
    if (id.empty()) throw Error("There is no version " + rev + " in " + folder());
    return id;
}

namespace {

// Reads `git ls-tree -z` output into `t`, each name after `prefix`.
void readTree(const std::string& out, const std::string& prefix, Tree& t) {
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\0', at);
        const std::string item = out.substr(at, end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        // "<mode> SP <type> SP <id> TAB <name>"
        const std::size_t s1 = item.find(' '), s2 = item.find(' ', s1 + 1),
                          tab = item.find('\t', s2 + 1);
        if (tab == std::string::npos) continue;
        t[prefix + item.substr(tab + 1)] = {item.substr(0, s1), item.substr(s1 + 1, s2 - s1 - 1),
                                            item.substr(s2 + 1, tab - s2 - 1)};
    }
}

std::string iconPrefix() { return std::string(kIconFolderName) + "/"; }

}  // namespace

Tree Repository::tree(const std::string& commit) const {
    Tree t;
    if (commit.empty()) return t;
    // A commit's id names its tree for good: looked up once.
    const bool id =
        commit.size() == 40 && commit.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (id) {
        std::lock_guard<std::mutex> hold(blobsLock_);
        const auto it = trees_.find(commit);
        if (it != trees_.end()) return it->second;
    }
    readTree(git_.check({"ls-tree", "-z", "--full-tree", commit}), {}, t);
    const auto icons = t.find(kIconFolderName);
    if (icons != t.end() && icons->second.type == "tree") {
        const std::string folder = icons->second.id;
        t.erase(icons);
        readTree(git_.check({"ls-tree", "-z", folder}), iconPrefix(), t);
    }
    if (id) {
        std::lock_guard<std::mutex> hold(blobsLock_);
        trees_.emplace(commit, t);
    }
    return t;
}

std::string Repository::blob(const std::string& id) const {
    {
        std::lock_guard<std::mutex> hold(blobsLock_);
        const auto it = blobs_.find(id);
        if (it != blobs_.end()) return it->second;
    }
    std::string bytes = git_.check({"cat-file", "blob", id});
    std::lock_guard<std::mutex> hold(blobsLock_);
    // A handful of catalogues at most: what one sync reads.
    if (blobs_.size() >= 8) blobs_.clear();
    blobs_.emplace(id, bytes);
    return bytes;
}

std::vector<std::string> Repository::blobs(const std::vector<std::string>& ids) const {
    // Each in a git of its own, side by side: large catalogues are inflated at once.
    std::vector<std::future<std::string>> reads;
    reads.reserve(ids.size());
    for (const std::string& id : ids)
        reads.push_back(std::async(std::launch::async, [this, id] { return blob(id); }));
    std::vector<std::string> out;
    out.reserve(reads.size());
    for (auto& r : reads) out.push_back(r.get());
    return out;
}

std::optional<std::string> Repository::fileAt(const std::string& commit,
                                              const std::string& name) const {
    const Tree t = tree(commit);
    const auto it = t.find(name);
    if (it == t.end() || it->second.type != "blob") return std::nullopt;
    return blob(it->second.id);
}

std::string Repository::writeBlob(std::string_view bytes) const {
    std::string id = firstLine(git_.check({"hash-object", "-w", "--stdin"}, bytes));
    std::lock_guard<std::mutex> hold(blobsLock_);
    if (blobs_.size() >= 8) blobs_.clear();
    blobs_.emplace(id, std::string(bytes));
    return id;
}

std::string Repository::writeTree(const Tree& tree) const {
    auto make = [this](const Tree& entries) {
        std::string in;
        for (const auto& [name, e] : entries) {
            in += e.mode + " " + e.type + " " + e.id + "\t" + name;
            in += '\0';
        }
        return firstLine(git_.check({"mktree", "-z"}, in));
    };
    const std::string prefix = iconPrefix();
    Tree top, icons;
    for (const auto& [name, e] : tree) {
        if (name.starts_with(prefix))
            icons[name.substr(prefix.size())] = e;
        else
            top[name] = e;
    }
    // The icons take the name: a file "icons" of one side stays in that side's history.
    if (!icons.empty()) top[kIconFolderName] = {"040000", "tree", make(icons)};
    return make(top);
}

std::string Repository::commitTree(const std::string& tree, const std::vector<std::string>& parents,
                                   const std::string& message) const {
    std::vector<std::string> args = {"commit-tree", tree};
    for (const std::string& p : parents) args.insert(args.end(), {"-p", p});
    args.insert(args.end(), {"-F", "-"});
    return firstLine(git_.check(with(args), message));
}

void Repository::moveBranch(const std::string& to, const std::string& from) const {
    // HEAD's branch, whatever its name; an empty old value means "must not exist yet".
    git_.check({"update-ref", "-m", "mirel", "HEAD", to, from});
}

void Repository::setIndex(const std::string& commit) const {
    // The files are as the tree holds them; the next look at them (the next commit)
    // learns their times again.
    git_.check({"read-tree", commit});
}

std::string Repository::mergeBase(const std::string& a, const std::string& b) const {
    const GitOutput r = git_.run({"merge-base", a, b});
    return r.status == 0 ? firstLine(r.out) : std::string();
}

bool Repository::isAncestor(const std::string& ancestor, const std::string& commit) const {
    const GitOutput r = git_.run({"merge-base", "--is-ancestor", ancestor, commit});
    if (r.status > 1)
        throw GitError(GitError::Kind::Failed, "git merge-base failed: " + gitReason(r.err));
    return r.status == 0;
}

std::string Repository::remoteUrl() const {
    const GitOutput r =
        git_.run({"config", "--get", std::string("remote.") + kRemoteName + ".url"});
    return r.status == 0 ? firstLine(r.out) : std::string();
}

std::vector<std::string> Repository::stageFiles() {
    git_.check({"add", "-A"});
    const std::string out = git_.check({"diff", "--cached", "--name-only", "-z", "--no-renames"});
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\0', at);
        names.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return names;
}

bool Repository::filesChanged() const {
    return !git_.check({"status", "--porcelain", "-z"}).empty();
}

std::string Repository::commitStaged(const std::string& message) {
    git_.check(with({"commit", "-q", "--no-verify", "-F", "-"}), message);
    return head();
}

}  // namespace mirel
