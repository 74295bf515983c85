#include "app/querycmds.h"

#include <ostream>

#include "app/checklinks.h"
#include "app/modules.h"
#include "app/querycatalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/document.h"
#include "catalogue/duplicates.h"
#include "catalogue/filesearch.h"
#include "catalogue/linkline.h"
#include "catalogue/linksearch.h"
#include "catalogue/settings.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/text.h"

namespace mirel {

namespace {

int find(const std::string& folder, const Settings& settings, const std::string& utf8,
         std::ostream& out) {
    const std::string path = cataloguePath(folder, settings);
    const CaseFolder folder_(CodePage::active());
    const LinkNeedle needle(storedFromUtf8(utf8, TextUnit::Field), folder_);
    std::size_t found = 0;
    QueryLines lines(out);
    // The section's name, worked out again only when the entry text changes.
    std::string entryOfName = "\n";  // no entry text holds a line end
    std::string_view name;
    const FileHit each = [&](std::string_view entry, std::string_view line) {
        if (entry != entryOfName) {
            entryOfName = entry;
            name = field(entryOfName, 1);
        }
        const LinkFields f = splitLink(line);
        lines.field(name).field(f.address).field(f.title).field(f.description);
        lines.end();
        ++found;
    };
    // The file is read piece by piece, never held whole.
    if (path.empty())
        searchCatalogueBytes(joinLines(defaultCatalogueLines()), needle, folder_, each);
    else
        searchCatalogueFile(path, needle, folder_, each);
    return found ? 0 : 2;
}

int findDuplicates(const std::string& folder, const Settings& settings, std::ostream& out) {
    const CatalogueText text = loadCatalogue(folder, settings);
    const std::vector<DuplicateGroup> groups = findDuplicates(text);
    QueryLines lines(out);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const LinkHit& h : groups[g]) {
            const CatalogueText::Section& s = text.sections[h.section];
            const LinkFields f = splitLink(text.links(s)[h.line]);
            lines.text(std::to_string(g + 1)).field(s.name()).field(f.address).field(f.title);
            lines.end();
        }
    }
    return groups.empty() ? 0 : 2;
}

// The link check and the icons need the toolkit's network: its library is loaded for
// them alone.
int runLinkCheckModule(const char* symbol, const char* what, const std::string& folder,
                       const std::string& section, std::ostream& out, std::ostream& err,
                       bool progressToErr) {
    std::string why;
    const auto entry = reinterpret_cast<LinkCheckEntry>(
        moduleEntry(selfExecutable(), kLinkCheckModule, symbol, &why));
    if (!entry) throw Error(std::string(what) + why);
    return entry(folder.c_str(), section.c_str(), &out, &err, progressToErr ? 1 : 0);
}

}  // namespace

bool isQueryJob(Job job) {
    return job == Job::Find || job == Job::FindDuplicates || job == Job::CheckLinks ||
           job == Job::FetchIcons;
}

int runQueryJob(const CommandLine& cmd, const std::string& folder, std::ostream& out,
                std::ostream& err, bool progressToErr) {
    try {
        const Settings settings(resolveInFolder(folder, kSettingsFileName));
        switch (cmd.job) {
            case Job::Find:
                return find(folder, settings, cmd.operands.at(0), out);
            case Job::FindDuplicates:
                return findDuplicates(folder, settings, out);
            case Job::CheckLinks:
                return runLinkCheckModule(kCheckLinksSymbol, "Cannot check links: ", folder,
                                          cmd.section, out, err, progressToErr);
            case Job::FetchIcons:
                return runLinkCheckModule(kFetchIconsSymbol, "Cannot fetch icons: ", folder,
                                          cmd.section, out, err, progressToErr);
            default:
                return 1;
        }
    } catch (const std::exception& e) {
        out.flush();
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace mirel
