/*
 * Asks each host behind a list of link addresses for its icon, stores what was found and reports
 * on it. The downloads come first, driven by a local event loop. Only then does the function take
 * the folder lock, so slow hosts don't keep other commands waiting on it. The printed lines and
 * the exit status come from the fetcher's results.
 */
#include "app/iconcmd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>
#include <ostream>

#include "catalogue/settings.h"
#include "linkcheck/iconfetcher.h"
#include "linkcheck/iconstore.h"
#include "platform/codepage/storedtext.h"
#include "platform/folder/folderlock.h"
#include "sync/savecommit.h"

namespace mirel {

int fetchIcons(const std::string& folder, const Settings& settings,
               const std::vector<std::string_view>& addresses, std::ostream& out, std::ostream& err,
               bool progressToErr) {
    // QCoreApplication keeps references to argc and argv, so both must outlive it. It is itself
    // declared before the fetcher and the loop, which are therefore destroyed first.
    int argc = 1;
    char name[] = "mirel";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    LinkCheckOptions options = IconFetcher::withIconAgent({});
    options.timeoutMs = settings.get(setting::LinkCheckTimeout);
    IconFetcher fetcher(options);
    QEventLoop loop;
    QObject::connect(&fetcher, &IconFetcher::finished, &loop, &QEventLoop::quit);
    if (progressToErr)
        QObject::connect(&fetcher, &IconFetcher::progress, [&err](int done, int total) {
            err << "\rFetching icons: " << done << " of " << total << " hosts" << std::flush;
        });
    fetcher.start(iconTargets(addresses));
    // A quit that arrives before exec() is lost, so with nothing left to fetch the loop would
    // never end.
    if (fetcher.running()) loop.exec();
    if (progressToErr) err << '\n';

    // The icons go into the folder in the folder's turn, beside a window too (it keeps
    // no icons of its own in memory).
    {
        FolderLock lock(folder);
        const bool besideWindow = !lock.holdForCommand();
        keepIcons(folder, fetcher);
        // A version of them when the folder is a repository; beside a window, the
        // window's next version takes them along.
        if (!besideWindow) {
            // A failed commit is only reported: the icons are already written and the exit status
            // stays as it was.
            try {
                SaveCommitter(folder).commitNow();
            } catch (const std::exception& e) {
                err << "The icons were kept, but not as a version: " << e.what() << '\n';
            }
        }
    }
    // One host without an icon makes the status 2; an empty result list leaves it 0.
    bool all = true;
    for (std::size_t i = 0; i < fetcher.results().size(); ++i) {
        const IconOutcome& r = fetcher.results()[i];
        const bool kept = r.kind == IconOutcome::Kind::Kept;
        all = all && kept;
        const char* said = kept                                ? "kept"
                           : r.kind == IconOutcome::Kind::None ? "none"
                                                               : "not reached";
        std::string detail = (kept ? r.from : r.why).toStdString();
        // Tabs and line breaks would split the record, so they become spaces.
        for (char& c : detail)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        out << utf8FromStored(fetcher.targets()[i].host, TextUnit::Field) << '\t' << said << '\t'
            << detail << '\n';
    }
    out.flush();
    return all ? 0 : 2;
}

}  // namespace mirel
