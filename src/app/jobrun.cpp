#include "app/jobrun.h"

#include <optional>
#include <ostream>

#include "exchange/jobs.h"
#include "page/startjob.h"
#include "platform/error.h"

namespace mirel {

bool writesCatalogue(Job job) {
    switch (job) {
        case Job::ImportFavorites:
        case Job::ImportText:
        case Job::AddLink:
        case Job::DelLink:
        case Job::ImportBookmarks:
        case Job::ImportBrowser:
            return true;
        default:
            return false;
    }
}

int runJob(const CommandLine& cmd, const std::string& folder, std::ostream& err,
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
        ExchangeJobs jobs(folder, besideWindow);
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
