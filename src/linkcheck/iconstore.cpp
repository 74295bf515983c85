/*
 * Prepares the icon fetch and stores what it brought. iconTargets() reduces the stored addresses
 * to one root page per host, and keepIcons() writes the two PNGs of each kept result under a name
 * made from its host. The two halves meet in the IconFetcher, whose targets and results are
 * matched by index.
 */
#include "linkcheck/iconstore.h"

#include <sys/stat.h>

#include <cerrno>
#include <unordered_set>

#include "linkcheck/linkaddress.h"
#include "page/pageicons.h"
#include "platform/error.h"
#include "platform/files/textfile.h"

namespace mirel {

std::vector<IconTarget> iconTargets(const std::vector<std::string_view>& storedAddresses) {
    std::vector<IconTarget> out;
    std::unordered_set<std::string> seen;
    for (std::string_view address : storedAddresses) {
        std::string host = iconHost(address);
        // The set takes its own copy of the host, so `host` can still be moved into the target
        // below.
        if (host.empty() || !seen.insert(host).second) continue;
        // The host's own page: no user name, password, path or query of the link.
        QUrl origin = linkUrl(address).adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath |
                                                QUrl::RemoveQuery | QUrl::RemoveFragment);
        origin.setPath(QStringLiteral("/"));
        out.push_back({origin, std::move(host)});
    }
    return out;
}

int keepIcons(const std::string& programFolder, const IconFetcher& fetcher) {
    const std::string folder = iconFolder(programFolder);
    int kept = 0;
    for (std::size_t i = 0; i < fetcher.results().size(); ++i) {
        const IconOutcome& r = fetcher.results()[i];
        if (r.kind != IconOutcome::Kind::Kept) continue;
        // The folder is made at the first icon kept, so a fetch that kept none creates nothing; a
        // folder already there is fine.
        if (kept == 0 && ::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            throw Error("Cannot create folder " + folder);
        const std::string stem = iconStem(fetcher.targets()[i].host);
        replaceFile(iconFile(folder, stem, 16),
                    std::string_view(r.png16.constData(), r.png16.size()));
        replaceFile(iconFile(folder, stem, 32),
                    std::string_view(r.png32.constData(), r.png32.size()));
        ++kept;
    }
    return kept;
}

}  // namespace mirel
