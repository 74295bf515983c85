#include "exchange/jobs.h"

#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/linkline.h"
#include "exchange/bookmarks.h"
#include "exchange/browserprofiles.h"
#include "exchange/favorites.h"
#include "exchange/htmltext.h"
#include "exchange/pageimport.h"
#include "exchange/scriptlinks.h"
#include "exchange/textexchange.h"
#include "page/targetguard.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/storedtext.h"
#include "platform/error.h"
#include "platform/files/textfile.h"
#include "platform/folder/progfolder.h"
#include "platform/stores/registry.h"
#include "platform/text.h"

namespace mirel {

namespace {

const CodePage& applyCodePage(const Settings& settings) {
    settings.applyCodePage();
    return CodePage::active();
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    std::string cwd(4096, '\0');
    if (!::getcwd(cwd.data(), cwd.size())) return path;
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
    return cwd + (cwd.back() == '/' ? "" : "/") + path;
}

}  // namespace

ExchangeJobs::ExchangeJobs(const std::string& programFolder, bool besideWindow)
    : folder_(programFolder), besideWindow_(besideWindow),
      settings_(resolveInFolder(programFolder, "mirel.ini")), doc_(programFolder) {
    const CodePage& cp = applyCodePage(settings_);
    doc_.setFileName(cp.toFileName(settings_.readMain().tex));
    if (besideWindow_) {
        // The window converted and created what it needed when it loaded; a file it
        // has not saved yet is not there to read.
        if (!fileExists(doc_.filePath())) throw cannotOpen(doc_.filePath());
    } else {
        doc_.ConvertFromOld();
    }
    doc_.LoadRazdels();
}

void ExchangeJobs::checkTarget(const std::string& file, const char* thing) const {
    checkWriteTarget(file, guardedFilesFor(doc_), thing);
}

std::string ExchangeJobs::stored(const std::string& utf8) const {
    return BookmarkText(CodePage::active()).plainToStored(utf8);
}

std::size_t ExchangeJobs::sectionNamed(const std::string& name, const char* usage) const {
    if (blankTrim(name).empty())
        throw Error(std::string("The section name is empty (") + usage + ")");
    const std::string wanted = stored(name);
    const CodePage& cp = CodePage::active();
    const auto& names = doc_.sectionNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (cp.equalsNoCase(names[i], wanted)) return i;
    throw Error("There is no section " + name);
}

std::string ExchangeJobs::favoritesFolderOr(const std::optional<std::string>& dir,
                                            const char* command) const {
    std::string path = dir ? *dir : favoritesFolder(RegistryStore());
    if (path.empty())
        throw Error(std::string("No Favorites folder is stored yet; name one: mirel ") + command +
                    " DIR");
    if (!directoryExists(path)) throw Error("Cannot open folder " + path);
    return path;
}

namespace {

// After the rest is saved: the links left out, with how to keep them.
void reportScripts(const ScriptLinks& scripts, const std::string& from, const char* command) {
    const std::string report = scriptLinksReport(scripts, from);
    if (!report.empty())
        throw Error(report + "\nTo import them as well, run mirel " + command +
                    " again with -keep-scripts.");
}

}  // namespace

void ExchangeJobs::importFavorites(const std::optional<std::string>& dir, bool keepScripts) {
    const std::string folder = favoritesFolderOr(dir, "-import-favorites");
    ScriptLinks scripts(keepScripts);
    ImportFolder(folder, doc_, {}, &scripts);
    doc_.RazdelToMain();
    doc_.SaveMain();
    reportScripts(scripts, "the Favorites folder " + folder, "-import-favorites");
}

void ExchangeJobs::exportFavorites(const std::optional<std::string>& dir) {
    const std::string folder = favoritesFolderOr(dir, "-export-favorites");
    const ExportCount count = ExportFavorites(folder, doc_);
    if (!count.notWritten.empty()) throw Error(notWrittenReport(count, folder));
}

void ExchangeJobs::importText(const std::string& file) {
    importExchangeLines(readImportLines(file), doc_);
    doc_.SaveMain();
}

void ExchangeJobs::exportText(const std::string& file) {
    checkTarget(file, "the exchange file");
    writeLines(file, exportCatalogueLines(doc_));
    // Remembered only once the export is there; the export does not hang on it (a
    // read-only program folder, a full disk, a folder the settings file cannot hold).
    if (besideWindow_) return;
    try {
        settings_.writeSavePath(
            storablePath(folderOf(absolute(file)), "the settings file " + settings_.path()));
    } catch (const Error& e) {
        warnings_.push_back(std::string("The export is written, but its folder is not "
                                        "remembered for the next time: ") +
                            e.what());
    }
}

void ExchangeJobs::exportSection(const std::string& name, const std::string& file) {
    const std::size_t i = sectionNamed(name, "-export-section NAME FILE");
    checkTarget(file, "the exchange file");
    writeLines(file, exportSectionLines(doc_, static_cast<long long>(i)));
}

void ExchangeJobs::importPage(const std::string& pageFile) {
    const std::vector<std::string> page = readImportLines(pageFile);
    std::vector<std::string> lines;
    try {
        lines = pageToExchange(page);
    } catch (const Error&) {
        // Where the page ends early is no news to the user; which file it was is.
        throw Error(pageFile + " is not a page that Mirel wrote: its table of sections " +
                    "cannot be read");
    }
    const std::string target = exchangeNameFor(pageFile);
    checkTarget(target, "the exchange file");
    writeLines(target, lines);
}

void ExchangeJobs::addLink(const std::string& address, const std::string& title,
                           const std::string& description, const std::string& section) {
    if (blankTrim(address).empty()) throw Error("The address of the link is empty (-add-link URL)");
    const std::size_t i = sectionNamed(section, "-section NAME");
    // The line the window's grid gives for the same three cells.
    LinkLines links = doc_.sections().at(i).links;
    links.push_back(joinLink(stored(address), stored(title), stored(description)));
    doc_.catalogue().setLinks(i, std::move(links));
    doc_.SaveMain();
}

void ExchangeJobs::delLink(const std::string& address) {
    removeAddress(doc_.catalogue(), stored(address));
    doc_.SaveMain();
}

void ExchangeJobs::importBookmarks(const std::string& file, bool keepScripts) {
    ScriptLinks scripts(keepScripts);
    mirel::importBookmarks(file, doc_, {}, &scripts);
    doc_.SaveMain();
    reportScripts(scripts, file, "-import-bookmarks");
}

void ExchangeJobs::exportBookmarks(const std::string& file) {
    checkTarget(file, "the bookmark file");
    mirel::exportBookmarks(file, doc_);
}

void ExchangeJobs::importBrowser(const std::optional<std::string>& profileFolder,
                                 bool keepScripts) {
    BrowserProfile profile;
    if (profileFolder) {
        profile = profileInFolder(absolute(*profileFolder));
    } else {
        const BrowserHomes homes = BrowserHomes::current();
        const std::vector<BrowserProfile> found = findBrowserProfiles(homes);
        if (found.empty())
            throw Error("No browser profile found in " + homes.home + "/.mozilla/firefox, " +
                        homes.config + "/chromium or " + homes.config +
                        "/google-chrome; name one: mirel -import-browser PROFILE_FOLDER");
        if (found.size() > 1) {
            std::string list;
            for (const BrowserProfile& p : found)
                list += "\n  " + p.folder + "  (" + describeProfile(p) + ")";
            throw Error(
                "Several browser profiles found; name one: mirel -import-browser "
                "PROFILE_FOLDER" +
                list);
        }
        profile = found.front();
    }
    ScriptLinks scripts(keepScripts);
    importBrowserProfile(profile, doc_, &scripts);
    doc_.SaveMain();
    reportScripts(scripts, storeOf(profile), "-import-browser");
}

}  // namespace mirel
