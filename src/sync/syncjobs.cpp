/*
 * Carries out the sync commands on a program folder: each job works out the catalogue's file name,
 * opens the repository, hands the work to the sync classes and turns their results into lines for
 * the caller to print. The name comes first because finding it also sets the active code page, on
 * which later conversions depend. Sync and restore refuse a folder that is no repository, and both
 * commit the catalogue as it stands before merging into it or replacing it.
 */
#include "sync/syncjobs.h"

#include <ostream>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/settings.h"
#include "platform/codepage/codepage.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "sync/folderfiles.h"
#include "sync/history.h"
#include "sync/savecommit.h"
#include "sync/syncinit.h"

namespace mirel {

namespace {

// The catalogue's file name, with the folder's code page made the active one.
std::string catalogueName(const std::string& folder) {
    const Settings settings(resolveInFolder(folder, kSettingsFileName));
    // Has to come before the conversion below, which uses whichever code page is active.
    settings.applyCodePage();
    return CodePage::active().toFileName(settings.readMain().tex);
}

Git repositoryGit(const std::string& folder) {
    Git git(folder);
    if (!git.isRepository())
        throw GitError(GitError::Kind::Failed,
                       "The program folder " + folder +
                           " is no git repository yet: start with mirel -sync-init [URL]");
    return git;
}

}  // namespace

SyncJobReport syncInitJob(const std::string& folder, const std::optional<std::string>& remote) {
    const std::string name = catalogueName(folder);
    DiskFiles files(folder);
    SyncJobReport report;
    report.lines = initSync(folder, name, remote, {}, files);
    // With a remote the page is rewritten without checking whether the catalogue changed.
    report.rewritePage = remote.has_value();
    return report;
}

SyncJobReport syncJob(const std::string& folder, bool yes) {
    SyncOptions options;
    options.yes = yes;
    return syncJob(folder, options);
}

SyncJobReport syncJob(const std::string& folder, const SyncOptions& options) {
    const std::string name = catalogueName(folder);
    Git git = repositoryGit(folder);
    Repository repo(git);
    // Repeated at every sync and ahead of the commit, so that the commit and the merge run with
    // the repository set up for the program now running.
    configureRepository(git, runningProgram());
    writeFolderFiles(folder);
    Syncer syncer(repo);
    // Local edits become a version before the plan is made, so the merge has a commit to start
    // from.
    syncer.commitChanges(name);
    DiskFiles files(folder);
    SyncOptions o = options;
    // Replaces any callback the caller put in the options. It holds references to locals, which is
    // sound because prepare is called while both are still alive.
    o.whilePushing = [&files, &repo](const SyncPlan& p) { files.stage(repo, p); };
    const SyncPlan plan = syncer.prepare(o);
    // Leaves before land, so a plan held by the brake is never carried out.
    if (plan.stopped)
        throw Error("Not synced: merging " + plan.remote + " would remove " +
                    std::to_string(plan.removing) + " of the " + std::to_string(plan.holding) +
                    " links here (more than a fifth); nothing was changed. To go ahead: mirel "
                    "-sync -yes");
    // Takes the same DiskFiles object that the callback above staged the plan into.
    const LandResult landed = syncer.land(plan, files);
    SyncJobReport report;
    std::string line = "Synced with " + plan.remote + ": ";
    line += plan.cameIn.any() ? summarizeMerge(plan.cameIn) : "nothing came in";
    // With nothing received and 3 versions sent, the line ends "nothing came in; 3 versions went
    // out".
    if (plan.wentOut) line += "; " + std::to_string(plan.wentOut) + " versions went out";
    report.lines.push_back(line);
    report.lines.insert(report.lines.end(), plan.notes.begin(), plan.notes.end());
    report.lines.insert(report.lines.end(), landed.notes.begin(), landed.notes.end());
    // Other files that land, such as settings, do not ask for a new page.
    for (const std::string& n : landed.written)
        if (isCatalogueName(n) || isIconName(n)) report.rewritePage = true;
    return report;
}

void historyJob(const std::string& folder, const std::optional<std::string>& section,
                std::ostream& out) {
    const std::string name = catalogueName(folder);
    Git git = repositoryGit(folder);
    Repository repo(git);
    const CodePage& cp = CodePage::active();
    // The section name goes through the reverse of the conversion catalogueName makes; without a
    // section, no section filter is passed on.
    const std::optional<std::string> stored =
        section ? std::optional<std::string>(cp.fromFileName(*section)) : std::nullopt;
    for (const Version& v : listVersions(repo, name, stored, cp))
        out << v.shortId << '\t' << v.date << '\t' << v.machine << '\t' << v.message << '\n';
}

SyncJobReport restoreJob(const std::string& folder, const std::string& rev) {
    const std::string name = catalogueName(folder);
    Git git = repositoryGit(folder);
    Repository repo(git);
    // Resolved and read before anything is committed: a bad rev fails with the folder untouched,
    // and a rev counted from the head would mean another commit once commitChanges had added one.
    const std::string commit = repo.commitOf(rev);
    const std::string bytes = catalogueAt(repo, commit, name);
    const Version v = describeVersion(repo, commit);
    // What was saved but not yet recorded is a version of its own, so it can come back.
    Syncer(repo).commitChanges(name);
    CatalogueDocument doc(folder);
    doc.setFileName(name);
    doc.LoadRazdels();
    SaveCommitter committer(folder);
    // The committer must be watching, with its subject set, before SaveMain, because that save is
    // what makes the new version.
    committer.watch(doc);
    committer.setSubject("Restored the version " + v.shortId + " of " + v.date);
    doc.catalogue().clear();
    parseCatalogue(splitLines(bytes), doc.catalogue());
    doc.RazdelToMain();
    // Taken after commitChanges, so a different head below can only come from this save. If the
    // old catalogue equals the present one, the head stays and no page is rewritten.
    const std::string head = repo.head();
    doc.SaveMain();
    SyncJobReport report;
    const bool wrote = repo.head() != head;
    report.rewritePage = wrote;
    report.lines.push_back(wrote ? "Restored the version " + v.shortId + " of " + v.date + " (" +
                                       v.message + ") as a new version"
                                 : "The catalogue is as the version " + v.shortId + " holds it");
    return report;
}

}  // namespace mirel
