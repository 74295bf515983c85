#include "app/jobrun.h"

#include <optional>
#include <ostream>

#include "catalogue/settings.h"
#include "exchange/jobs.h"
#include "exchange/mergejob.h"
#include "page/startjob.h"
#include "platform/codepage/codepage.h"
#include "platform/error.h"
#include "platform/folder/progfolder.h"
#include "sync/savecommit.h"
#include "sync/syncjobs.h"

namespace mirel {

bool writesCatalogue(Job job) {
    switch (job) {
        case Job::ImportFavorites:
        case Job::ImportText:
        case Job::AddLink:
        case Job::DelLink:
        case Job::ImportBookmarks:
        case Job::ImportBrowser:
        case Job::SyncInit:
        case Job::Sync:
        case Job::Restore:
            return true;
        default:
            return false;
    }
}

namespace {

// The program folder under git: what happened goes to `out`; after a sync that
// changed the catalogue, the page is written again.
void runSyncJob(const CommandLine& cmd, const std::string& folder, std::ostream& out) {
    const auto& op = cmd.operands;
    SyncJobReport report;
    switch (cmd.job) {
        case Job::SyncInit:
            report = syncInitJob(folder, op.empty() ? std::nullopt : std::optional(op[0]));
            break;
        case Job::Sync:
            report = syncJob(folder, cmd.yes);
            break;
        case Job::History:
            historyJob(folder, cmd.hasSection ? std::optional(cmd.section) : std::nullopt, out);
            return;
        case Job::Restore:
            report = restoreJob(folder, op.at(0));
            break;
        default:
            return;
    }
    for (const std::string& line : report.lines) out << line << '\n';
    out.flush();
    if (report.rewritePage && cmd.job == Job::Sync) runStart(folder);
}

bool isSyncJob(Job job) {
    return job == Job::SyncInit || job == Job::Sync || job == Job::History || job == Job::Restore;
}

// -merge: OURS may be any catalogue file (git's temporary copy), or the program
// folder's own, which a window that is open on it must write itself.
int runMerge(const CommandLine& cmd, const std::string& folder, bool besideWindow,
             std::ostream& err) {
    Settings settings(resolveInFolder(folder, kSettingsFileName));
    settings.applyCodePage();
    const std::string catalogue =
        resolveInFolder(folder, CodePage::active().toFileName(settings.readMain().tex));
    const auto& op = cmd.operands;
    if (besideWindow && sameFile(op.at(1), catalogue))
        throw Error("The window is open on the program folder " + folder +
                    "; it merges changes to its catalogue itself");
    return mergeFiles({op.at(0), op.at(1), op.at(2), op.size() > 3 ? op[3] : "", cmd.yes},
                      catalogue, err);
}

}  // namespace

int runJob(const CommandLine& cmd, const std::string& folder, std::ostream& err,
           std::chrono::milliseconds patience) {
    std::ostream nowhere(nullptr);
    return runJob(cmd, folder, nowhere, err, patience);
}

int runJob(const CommandLine& cmd, const std::string& folder, std::ostream& out, std::ostream& err,
           std::chrono::milliseconds patience) {
    try {
        // Reading commands take their turn too: they may write in the folder (the
        // default catalogue, the legacy conversion, SavePath), and so never read what
        // another command is halfway through changing.
        FolderLock lock(folder);
        const bool besideWindow = !lock.holdForCommand(patience);
        if (besideWindow && writesCatalogue(cmd.job))
            throw Error("The window is open on the program folder " + folder +
                        "; close it first, or make the change in the window");
        const auto& op = cmd.operands;
        auto optional = [&op]() -> std::optional<std::string> {
            if (op.empty()) return std::nullopt;
            return op[0];
        };
        if (cmd.job == Job::Start) {
            runStart(folder, besideWindow);
            return 0;
        }
        if (isSyncJob(cmd.job)) {
            runSyncJob(cmd, folder, out);
            return 0;
        }
        if (cmd.job == Job::Merge) return runMerge(cmd, folder, besideWindow, err);
        ExchangeJobs jobs(folder, besideWindow);
        // Every save is a version when the folder is a repository.
        SaveCommitter committer(folder);
        if (!besideWindow) committer.watch(jobs.document());
        // What another writer changed is merged before a command writes: said on err.
        MergeHooks hooks;
        hooks.merged = [&err](const MergeOutcome& o) {
            if (!o.error.empty()) {
                err << o.error << '\n';
                return;
            }
            for (const std::string& line : describeMerge(o.report, o.source)) err << line << '\n';
        };
        jobs.onMerges(std::move(hooks), cmd.yes);
        switch (cmd.job) {
            case Job::ImportFavorites:
                jobs.importFavorites(optional(), cmd.keepScripts);
                break;
            case Job::ExportFavorites:
                jobs.exportFavorites(optional());
                break;
            case Job::ImportText:
                jobs.importText(op.at(0));
                break;
            case Job::ExportText:
                jobs.exportText(op.at(0));
                break;
            case Job::ExportSection:
                jobs.exportSection(op.at(0), op.at(1));
                break;
            case Job::ImportPage:
                jobs.importPage(op.at(0));
                break;
            case Job::AddLink:
                jobs.addLink(op.at(0), op.size() > 1 ? op[1] : std::string(),
                             op.size() > 2 ? op[2] : std::string(), cmd.section);
                break;
            case Job::DelLink:
                jobs.delLink(op.at(0));
                break;
            case Job::ImportBookmarks:
                jobs.importBookmarks(op.at(0), cmd.keepScripts);
                break;
            case Job::ExportBookmarks:
                jobs.exportBookmarks(op.at(0));
                break;
            case Job::ImportBrowser:
                jobs.importBrowser(optional(), cmd.keepScripts);
                break;
            default:
                break;
        }
        for (const std::string& w : jobs.warnings()) err << "Warning: " << w << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace mirel
