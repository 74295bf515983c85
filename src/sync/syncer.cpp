#include "sync/syncer.h"

#include <sys/stat.h>

#include <cerrno>
#include <future>
#include <set>

#include "catalogue/merge/conflictrecord.h"
#include "platform/codepage/codepage.h"
#include "platform/files/textfile.h"
#include "platform/folder/backup.h"
#include "sync/commitmessage.h"
#include "sync/folderfiles.h"
#include "sync/history.h"
#include "sync/remoteurl.h"
#include "sync/treemerge.h"

namespace mirel {

namespace {

std::optional<std::string> blobIn(const Repository& repo, const Tree& tree,
                                  const std::string& name) {
    const auto it = tree.find(name);
    if (it == tree.end() || it->second.type != "blob") return std::nullopt;
    return repo.blob(it->second.id);
}

// A push refused because the remote moved on since the fetch ("[rejected]"; a
// refusal by the remote itself is "[remote rejected]").
bool rejected(const GitOutput& r) {
    for (const std::string* s : {&r.out, &r.err})
        if (s->find("\t[rejected]") != std::string::npos ||
            s->find(" [rejected]") != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> mergeNotes(const TreeMerge& m, const std::string& remote) {
    std::vector<std::string> notes;
    for (const CatalogueMerge& c : m.catalogues) {
        if (c.report.conflicts.empty() && !c.report.unionFallback) continue;
        for (std::string& line : describeMerge(c.report, c.name + " of " + remote))
            notes.push_back(std::move(line));
    }
    for (const std::string& name : m.keptOurs)
        notes.push_back(name +
                        " was changed on both sides: this machine's is kept, the other "
                        "is in the history");
    if (m.iconsBothSides)
        notes.push_back("Icons fetched on both sides for " + std::to_string(m.iconsBothSides) +
                        (m.iconsBothSides == 1 ? " host" : " hosts") +
                        ": one of each two is kept, the other is in the history");
    return notes;
}

// A file of the folder's, as the folder takes it from a tree: a blob, and an icon a
// plain file (a link's target could be anything).
bool takenAsFile(const std::string& name, const std::string& mode, const std::string& type) {
    if (type != "blob") return false;
    return !isIconName(name) || mode == "100644" || mode == "100755";
}

}  // namespace

void trackRemote(const Repository& repo) {
    const std::string branch = repo.branch();
    if (repo.git().run({"config", "--get", "branch." + branch + ".remote"}).status == 0) return;
    repo.git().check({"config", "branch." + branch + ".remote", kRemoteName});
    repo.git().check({"config", "branch." + branch + ".merge", "refs/heads/" + branch});
}

bool holdsMirelFolder(const Repository& repo, const std::string& commit) {
    const Tree t = repo.tree(commit);
    for (const auto& [name, e] : t)
        if (e.type == "blob" && isCatalogueName(name)) return true;
    const auto attributes = blobIn(repo, t, kGitAttributesName);
    return attributes && attributes->find("merge=mirel") != std::string::npos;
}

std::string Syncer::commitChanges(const std::string& catalogue, const std::string& given) {
    // Most syncs follow saves that were commits already.
    if (!repo_.head().empty() && !repo_.filesChanged()) return {};
    return repo_.commitFiles([&](const std::vector<std::string>& names) {
        const CodePage& cp = CodePage::active();
        CatalogueChanges changes;
        std::vector<std::string> others;
        bool catalogueChanged = false;
        for (const std::string& n : names) {
            if (n != catalogue) {
                others.push_back(n);
                continue;
            }
            catalogueChanged = true;
            const std::string head = repo_.head();
            const auto before = head.empty() ? std::nullopt : repo_.fileAt(head, catalogue);
            const std::string path = repo_.folder() + catalogue;
            changes =
                compareCatalogues(before ? sectionsOf(*before) : Sections(),
                                  fileExists(path) ? sectionsOf(readFileBytes(path)) : Sections());
        }
        std::string subject = given.empty() ? changeSummary(changes, cp) : given;
        if (subject.empty() && catalogueChanged) subject = "Catalogue " + catalogue + " saved";
        const std::vector<std::string> otherLines = otherFileLines(others, repo_.folder());
        if (subject.empty()) subject = otherFilesSubject(otherLines, others.size());
        return commitMessage(subject, changes, otherLines, cp);
    });
}

SyncPlan Syncer::prepare(const SyncOptions& options) {
    const std::string url = repo_.remoteUrl();
    if (url.empty())
        throw GitError(GitError::Kind::Failed,
                       "The program folder " + repo_.folder() +
                           " has no remote to sync with: name one with mirel -sync-init URL");
    const std::string shown = displayUrl(url);
    const std::string branch = repo_.branch();
    const std::string tracking = std::string("refs/remotes/") + kRemoteName + "/" + branch;
    auto progress = [&options](SyncStage s) {
        if (options.progress) options.progress(s);
    };
    SyncPlan plan;
    plan.remote = shown;
    plan.from = repo_.head();
    for (int attempt = 0; attempt < std::max(1, options.attempts); ++attempt) {
        progress(SyncStage::Fetching);
        {
            // The catalogues a merge will read (this folder's, and the remote's as it
            // was last seen, most often the base) are read while the fetch runs.
            auto early = std::async(std::launch::async, [this, &plan, &tracking] {
                try {
                    std::vector<std::string> ids;
                    for (const std::string& c : {plan.from, repo_.refCommit(tracking)})
                        for (const auto& [name, e] : repo_.tree(c))
                            if (e.type == "blob" && isCatalogueName(name)) ids.push_back(e.id);
                    repo_.blobs(ids);
                } catch (const std::exception&) {
                    // Read again when needed: the merge says what went wrong.
                }
            });
            repo_.git().talk(shown, {"fetch", "--quiet", "--no-tags", kRemoteName});
        }
        const std::string theirs = repo_.refCommit(tracking);
        if (!theirs.empty() && !holdsMirelFolder(repo_, theirs))
            throw GitError(GitError::Kind::NotMirel,
                           "The remote " + shown +
                               " holds no Mirel folder (no catalogue *.tex at its top): it is "
                               "not synced with, and nothing was changed here");
        plan.to = plan.from;
        plan.changed.clear();
        plan.notes.clear();
        plan.conflicts.clear();
        plan.mergeReports.clear();
        plan.keptOurs.clear();
        plan.iconsBothSides = 0;
        plan.cameIn = {};
        // One look says it all: the remote is behind (base == theirs), ahead (base ==
        // ours), or both moved.
        const std::string common = theirs.empty() || plan.from.empty()
                                       ? std::string()
                                       : repo_.mergeBase(plan.from, theirs);
        if (!theirs.empty() && theirs != plan.from && (plan.from.empty() || common != theirs)) {
            progress(SyncStage::Merging);
            const bool forward = plan.from.empty() || common == plan.from;
            const std::string base = forward ? plan.from : common;
            TreeMergeOptions tmo;
            tmo.allowLargeRemoval = options.yes;
            tmo.theirsWin = options.theirsWin;
            const TreeMerge m = mergeTrees(repo_, base, plan.from, theirs, tmo);
            plan.changed = m.changed;
            plan.cameIn = m.intoOurs;
            plan.notes = mergeNotes(m, shown);
            for (const CatalogueMerge& c : m.catalogues) {
                if (!c.report.conflicts.empty()) plan.conflicts.emplace_back(c.name, c.report);
                if (!c.report.conflicts.empty() || c.report.unionFallback || c.report.theirsCut)
                    plan.mergeReports.emplace_back(c.name, c.report);
            }
            plan.keptOurs = m.keptOurs;
            plan.iconsBothSides = m.iconsBothSides;
            if (m.stopped && !options.yes) {
                plan.stopped = true;
                for (const CatalogueMerge& c : m.catalogues)
                    if (c.report.stopped) {
                        plan.removing += c.report.intoOurs.linksDeleted;
                        plan.holding += c.report.oursLinks;
                    }
                plan.to = plan.from;
                return plan;
            }
            if (forward) {
                plan.to = theirs;
            } else {
                const std::string summary = summarizeMerge(m.intoOurs);
                std::string subject = "Synced with " + shown;
                if (!summary.empty()) subject += ": " + summary;
                plan.to = repo_.commitTree(repo_.writeTree(m.tree), {plan.from, theirs},
                                           notedMessage(subject, plan.notes));
            }
        }
        // The remote holds it already, or the folder has nothing yet; otherwise (the
        // folder was ahead, or a merge was just made) the remote lacks it.
        if (plan.to.empty() || plan.to == theirs) return plan;
        progress(SyncStage::Pushing);
        if (options.beforePush) options.beforePush();
        GitOutput pushed;
        {
            // What the landing will write is made ready while the remote takes it.
            auto ready = std::async(std::launch::async, [&options, &plan] {
                try {
                    if (options.whilePushing) options.whilePushing(plan);
                } catch (const std::exception&) {
                    // The landing writes it then.
                }
            });
            pushed = repo_.git().talk(shown, {"push", "--quiet", "--porcelain", kRemoteName,
                                              plan.to + ":refs/heads/" + branch});
        }
        if (pushed.status != 0) {
            // Another machine pushed first (or was pushing at the same moment): merge
            // that too. A refusal for any other reason leaves the remote as it was.
            if (rejected(pushed)) continue;
            repo_.git().talk(shown, {"fetch", "--quiet", "--no-tags", kRemoteName});
            if (repo_.refCommit(tracking) != theirs) continue;
            throw GitError(GitError::Kind::Failed, "The remote " + shown +
                                                       " refused this folder's versions: " +
                                                       gitReason(pushed.err + pushed.out));
        }
        const std::string range = theirs.empty() ? plan.to : theirs + ".." + plan.to;
        plan.wentOut =
            std::stoul("0" + firstLine(repo_.git().check({"rev-list", "--count", range})));
        trackRemote(repo_);
        return plan;
    }
    throw GitError(GitError::Kind::Failed, "The remote " + shown +
                                               " kept changing while this folder synced (" +
                                               std::to_string(options.attempts) +
                                               " tries): nothing was lost; sync again in a moment");
}

LandResult Syncer::land(const SyncPlan& plan, FolderFiles& files) {
    LandResult out;
    if (plan.stopped || plan.to.empty() || plan.to == plan.from) return out;
    if (repo_.head() != plan.from)
        throw GitError(GitError::Kind::Failed,
                       "The branch of " + repo_.folder() +
                           " moved while it synced (another git command?): nothing was changed "
                           "here; sync again");
    const Tree before = repo_.tree(plan.from), after = repo_.tree(plan.to);
    std::vector<std::string> notShared;
    auto notAFile = [&before, &after](const std::string& n) {
        for (const Tree* t : {&before, &after}) {
            const auto at = t->find(n);
            if (at != t->end() && !takenAsFile(n, at->second.mode, at->second.type)) return true;
        }
        return false;
    };
    for (const std::string& name : plan.changed) {
        // Only what the folder shares is written: a folder or another file in the
        // remote (a program, a lock, someone's settings, a link among the icons) stays
        // in its history.
        if (notAFile(name) || !isSharedName(name)) {
            notShared.push_back(name);
            continue;
        }
        const std::optional<std::string> was = blobIn(repo_, before, name);
        const std::optional<std::string> now = blobIn(repo_, after, name);
        const std::optional<std::string> current = files.read(name);
        if (current == now) continue;
        if (current == was) {
            files.write(name, now);
            out.written.push_back(name);
            continue;
        }
        out.changedMeanwhile = true;
        if (isCatalogueName(name)) {
            MergeOptions mo;
            mo.allowLargeRemoval = true;  // the sync's own removals were agreed to
            MergeResult m =
                mergeCatalogues(was.value_or(""), current.value_or(""), now.value_or(""), mo);
            files.write(name, m.merged);
            out.written.push_back(name);
            for (std::string& line : describeMerge(m.report, name + " of the sync"))
                if (!m.report.conflicts.empty()) out.notes.push_back(std::move(line));
            record(name, "the sync with " + plan.remote, m.report, out);
            if (!m.report.conflicts.empty()) out.mergeReports.emplace_back(name, m.report);
        } else {
            out.notes.push_back(name +
                                " changed here during the sync: this machine's is kept, the "
                                "other is in the history");
            out.keptHere.push_back(name);
        }
    }
    // What the merges did not take stays on this machine, beside the catalogue.
    for (const auto& [name, report] : plan.conflicts) record(name, plan.remote, report, out);
    repo_.moveBranch(plan.to, plan.from);
    repo_.setIndex(plan.to);
    // What it did not write is no change of this folder's: git leaves it be.
    bool foreign = !notShared.empty();
    for (const auto& [name, e] : after)
        foreign = foreign || !takenAsFile(name, e.mode, e.type) || !isSharedName(name);
    if (foreign) {
        const std::set<std::string> unwritten(notShared.begin(), notShared.end());
        std::vector<std::string> skip = {"update-index", "--skip-worktree", "--"};
        // "<mode> SP <id> SP <stage> TAB <path>"
        const std::string listed = repo_.git().check({"ls-files", "-s", "-z"});
        for (std::size_t at = 0; at < listed.size();) {
            const std::size_t end = std::min(listed.find('\0', at), listed.size());
            const std::string item = listed.substr(at, end - at);
            at = end + 1;
            const std::size_t tab = item.find('\t');
            if (tab == std::string::npos) continue;
            const std::string path = item.substr(tab + 1), mode = item.substr(0, item.find(' '));
            if (unwritten.count(path) || !isSharedName(path) || !takenAsFile(path, mode, "blob"))
                skip.push_back(path);
        }
        if (skip.size() > 3) repo_.git().check(skip);
    }
    if (!notShared.empty()) {
        std::string names;
        for (const std::string& n : notShared) names += (names.empty() ? "" : ", ") + n;
        out.notes.push_back(
            "Not written here (Mirel shares only catalogues, style sheets, language files and "
            "icons; they stay in the history): " +
            names);
        out.notWritten = std::move(notShared);
    }
    return out;
}

void Syncer::record(const std::string& name, const std::string& source, const MergeReport& report,
                    LandResult& out) {
    const std::string path = conflictRecordPath(repo_.folder() + name);
    if (appendConflictRecord(path, source, report)) out.records.push_back(path);
}

std::optional<std::string> DiskFiles::read(const std::string& name) {
    const std::string path = folder_ + name;
    if (!fileExists(path)) return std::nullopt;
    return readFileBytes(path);
}

void DiskFiles::stage(const Repository& repo, const SyncPlan& plan) {
    const Tree before = repo.tree(plan.from), after = repo.tree(plan.to);
    std::map<std::string, Staged> staged;
    for (const std::string& name : plan.changed) {
        if (!isCatalogueName(name)) continue;
        const std::optional<std::string> now = blobIn(repo, after, name);
        // Only what the landing will write as it is: no change here meanwhile.
        if (!now || read(name) != blobIn(repo, before, name)) continue;
        Staged s;
        s.bytes = *now;
        s.file = std::make_unique<StagedFile>(
            folder_ + name,
            [&s](FileSink& sink) {
                sink.buffer += s.bytes;
                sink.drain();
            },
            /*compare=*/true);
        staged.emplace(name, std::move(s));
    }
    staged_ = std::move(staged);
}

void DiskFiles::write(const std::string& name, const std::optional<std::string>& bytes) {
    const std::string path = folder_ + name;
    const auto ready = staged_.find(name);
    if (bytes && ready != staged_.end() && ready->second.bytes == *bytes) {
        // Written and synced already: only the renames are left (the backup first).
        StagedFile& file = *ready->second.file;
        if (!file.unchanged()) {
            std::optional<PendingCopy> old;
            if (fileExists(file.target())) old.emplace(file.target(), path + ".bak");
            file.commit();
            if (old) old->commit();
        }
        staged_.erase(ready);
        return;
    }
    if (!bytes) {
        if (fileExists(path) && !removeFile(path)) throw Error("Cannot delete file " + path);
        return;
    }
    if (!isCatalogueName(name)) {
        const std::string icons = folder_ + kIconFolderName;
        if (isIconName(name) && ::mkdir(icons.c_str(), 0777) != 0 && errno != EEXIST)
            throw Error("Cannot create folder " + icons + "/");
        replaceFile(path, *bytes);
        return;
    }
    replaceKeepingBackup(path, path + ".bak", true, [&bytes](FileSink& sink) {
        sink.buffer += *bytes;
        sink.drain();
    });
}

}  // namespace mirel
