#pragma once
// The exchange commands without a window, on the files of a program folder, with the
// window's rules and messages: the catalogue is loaded as the window loads it at
// start-up and written (safely, like the window's save) only by the commands that
// change it. Every command throws Error on failure and prints nothing.
//
// File names are file-system paths as given; section names, addresses, titles and
// descriptions are UTF-8 text (a command line), stored in the code page with "|" and
// what it cannot hold as character references, and a line break as a space.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/document.h"
#include "catalogue/settings.h"

namespace mirel {

class ExchangeJobs {
public:
    // Reads the settings (code page, catalogue file name) and loads the catalogue.
    // `besideWindow`: a window holds the program folder, so nothing in it is written
    // (no legacy conversion, no default catalogue, no SavePath); only reading
    // commands run then.
    explicit ExchangeJobs(const std::string& programFolder, bool besideWindow = false);

    // DIR defaults to the stored Favorites folder; none stored, or a DIR that is no
    // folder, is an error. An export that could not write every link writes what it
    // can and then throws the list of those it could not.
    // The exports and the page import refuse a target that is one of the user's own
    // files (page/targetguard.h).
    //
    // The imports of Favorites, bookmark files and browser profiles leave out the
    // links whose address would run code in the page (scriptlinks.h): they import the
    // rest, then throw the list of those left out, unless `keepScripts`.
    void importFavorites(const std::optional<std::string>& dir, bool keepScripts = false);
    void exportFavorites(const std::optional<std::string>& dir);
    void importText(const std::string& file);
    // Then stores the file's folder as [Main] SavePath, as the window's export does
    // (not beside a window, which owns the settings file while it is open): only after
    // the export succeeded, and a folder that cannot be stored is a warning, not a
    // failure of the export.
    void exportText(const std::string& file);
    // The first section whose name equals `name` without regard to case.
    void exportSection(const std::string& name, const std::string& file);
    // Writes the exchange file beside the page (the page is not the catalogue).
    void importPage(const std::string& pageFile);
    // Appends address|title[|description] to an existing section found without regard
    // to case; a blank address is refused.
    void addLink(const std::string& address, const std::string& title,
                 const std::string& description, const std::string& section);
    // Deletes every line whose address equals `address` with ASCII letters folded.
    void delLink(const std::string& address);
    void importBookmarks(const std::string& file, bool keepScripts = false);
    void exportBookmarks(const std::string& file);
    // A browser profile folder (Firefox, Chromium, Google Chrome); none given: the one
    // profile the user has, and an error listing them when there are several.
    void importBrowser(const std::optional<std::string>& profileFolder, bool keepScripts = false);

    const CatalogueDocument& document() const { return doc_; }
    CatalogueDocument& document() { return doc_; }
    // What a command that succeeded could not do besides (UTF-8, one line each).
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Told of the merges of other writers' changes that come before each write; with
    // `allowLargeRemoval` one that removes many links goes ahead (-yes).
    void onMerges(MergeHooks hooks, bool allowLargeRemoval) {
        doc_.setMergeHooks(std::move(hooks));
        doc_.setAllowLargeRemoval(allowLargeRemoval);
    }

private:
    std::string stored(const std::string& utf8) const;
    std::size_t sectionNamed(const std::string& name, const char* usage) const;
    std::string favoritesFolderOr(const std::optional<std::string>& dir, const char* command) const;
    void checkTarget(const std::string& file, const char* thing) const;

    std::string folder_;
    bool besideWindow_;
    Settings settings_;
    CatalogueDocument doc_;
    std::vector<std::string> warnings_;
};

}  // namespace mirel
