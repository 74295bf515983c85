#include "app/cmdline.h"

#include <string_view>

#include "app/jobrun.h"
#include "platform/text.h"

namespace mirel {

namespace {

struct JobSwitch {
    const char* name;  // in capitals
    Job job;
    std::size_t minOperands, maxOperands;
    const char* usage;
};

constexpr JobSwitch kJobs[] = {
    {"START", Job::Start, 0, 0, "-start"},
    {"IMPORT-FAVORITES", Job::ImportFavorites, 0, 1, "-import-favorites [DIR]"},
    {"EXPORT-FAVORITES", Job::ExportFavorites, 0, 1, "-export-favorites [DIR]"},
    {"IMPORT-TEXT", Job::ImportText, 1, 1, "-import-text FILE"},
    {"EXPORT-TEXT", Job::ExportText, 1, 1, "-export-text FILE"},
    {"EXPORT-SECTION", Job::ExportSection, 2, 2, "-export-section NAME FILE"},
    {"IMPORT-PAGE", Job::ImportPage, 1, 1, "-import-page FILE"},
    {"ADD-LINK", Job::AddLink, 1, 3, "-add-link URL [TITLE [DESCRIPTION]] -section NAME"},
    {"DEL-LINK", Job::DelLink, 1, 1, "-del-link URL"},
    {"IMPORT-BOOKMARKS", Job::ImportBookmarks, 1, 1, "-import-bookmarks FILE"},
    {"EXPORT-BOOKMARKS", Job::ExportBookmarks, 1, 1, "-export-bookmarks FILE"},
    {"FIND", Job::Find, 1, 1, "-find TEXT"},
    {"FIND-DUPLICATES", Job::FindDuplicates, 0, 0, "-find-duplicates"},
    {"CHECK-LINKS", Job::CheckLinks, 0, 0, "-check-links [-section NAME]"},
    {"IMPORT-BROWSER", Job::ImportBrowser, 0, 1, "-import-browser [PROFILE_FOLDER]"},
    {"FETCH-ICONS", Job::FetchIcons, 0, 0, "-fetch-icons [-section NAME]"},
    {"SYNC-INIT", Job::SyncInit, 0, 1, "-sync-init [REMOTE_URL]"},
    {"SYNC", Job::Sync, 0, 0, "-sync [-yes]"},
    {"HISTORY", Job::History, 0, 0, "-history [-section NAME]"},
    {"RESTORE", Job::Restore, 1, 1, "-restore REV"},
    {"MERGE", Job::Merge, 3, 4, "-merge BASE OURS THEIRS [PATH]"},
};

// The switch name of an argument in capitals, or "" when it is no switch.
std::string switchName(const std::string& a) {
    if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) return {};
    return asciiUpper(std::string_view(a).substr(1));
}

const JobSwitch* jobSwitch(const std::string& name) {
    for (const JobSwitch& j : kJobs)
        if (name == j.name) return &j;
    return nullptr;
}

bool isKnownSwitch(const std::string& name) {
    return jobSwitch(name) || name == "HELP" || name == "?" || name == "H" || name == "-HELP" ||
           name == "AUTOMATION" || name == "EMBEDDING" || name == "REGSERVER" ||
           name == "UNREGSERVER" || name == "SECTION" || name == "ADD-FROM-CLIPBOARD" ||
           name == "KEEP-SCRIPTS" || name == "YES";
}

const JobSwitch& describe(Job job) {
    for (const JobSwitch& j : kJobs)
        if (j.job == job) return j;
    return kJobs[0];
}

// The toolkit's own options, which the window passes on to it, spelt as Qt reads
// them: one or two dashes, the name in small letters.
struct ToolkitOption {
    const char* name;
    bool takesValue;
    bool equalsForm;  // also "-name=value"
};

constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"session", true, false},
    {"display", true, false},
    {"geometry", true, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"reverse", false, false},
    {"widgetcount", false, false},
};

// How many arguments from args[i] on make a toolkit option: 0 when args[i] is none,
// -1 when it is one whose value is missing.
int toolkitOption(const std::vector<std::string>& args, std::size_t i) {
    std::string_view a = args[i];
    if (a.size() < 2 || a[0] != '-') return 0;
    a.remove_prefix(a.size() > 2 && a[1] == '-' ? 2 : 1);
    const std::size_t eq = a.find('=');
    for (const ToolkitOption& o : kToolkitOptions) {
        if (a.substr(0, eq) != o.name) continue;
        if (eq != std::string_view::npos) return o.equalsForm ? 1 : 0;
        if (!o.takesValue) return 1;
        return i + 1 < args.size() ? 2 : -1;
    }
    return 0;
}

// "-x" and "/x" are switches; "/x/y" is a path.
bool looksLikeSwitch(const std::string& a) {
    if (a.size() < 2) return false;
    return a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos);
}

// What is wrong with an argument that nothing takes. A toolkit option is known, just
// not to a command.
std::string strayArgument(const std::string& a) {
    if (looksLikeSwitch(a) && toolkitOption({a, "value"}, 0) == 0) return "Unknown switch " + a;
    return "Unexpected argument: " + (a.empty() ? std::string("\"\"") : a);
}

}  // namespace

std::string commandLineError(const CommandLine& cmd) { return cmd.error + " (see mirel -help)"; }

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    std::string toolkit;  // the first toolkit option met
    bool hasSection = false;
    auto fail = [&c](std::string message) {
        if (c.error.empty()) c.error = std::move(message);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = switchName(args[i]);
        if (name.empty() || !isKnownSwitch(name)) {
            const int n = toolkitOption(args, i);
            if (n < 0) {
                fail("Missing argument: " + args[i] + " VALUE");
            } else if (n > 0) {
                if (toolkit.empty()) toolkit = args[i];
                const std::string_view a = args[i];
                if (a == "-platform" || a == "--platform") c.platformGiven = true;
                i += static_cast<std::size_t>(n - 1);
            } else {
                fail(strayArgument(args[i]));
            }
            continue;
        }
        const JobSwitch* j = jobSwitch(name);
        if (!j && name != "SECTION") {
            if (name == "HELP" || name == "?" || name == "H" || name == "-HELP")
                c.help = true;
            else if (name == "AUTOMATION" || name == "EMBEDDING")
                c.automation = true;
            else if (name == "REGSERVER")
                c.regServer = true;
            else if (name == "UNREGSERVER")
                c.unregServer = true;
            else if (name == "ADD-FROM-CLIPBOARD")
                c.fromClipboard = true;
            else if (name == "KEEP-SCRIPTS")
                c.keepScripts = true;
            else if (name == "YES")
                c.yes = true;
            continue;
        }
        // The arguments up to the next known switch belong to this one.
        std::vector<std::string> operands;
        while (i + 1 < args.size() && !isKnownSwitch(switchName(args[i + 1])))
            operands.push_back(args[++i]);
        if (!j) {
            hasSection = true;
            if (operands.size() != 1)
                fail(operands.empty() ? "Missing argument: -section NAME"
                                      : strayArgument(operands[1]));
            else
                c.section = operands[0];
            continue;
        }
        if (c.job != Job::None) {
            fail("Only one command at a time: " + std::string(describe(c.job).usage) + " and " +
                 j->usage);
            continue;
        }
        c.job = j->job;
        if (j->job == Job::Start) c.start = true;
        if (operands.size() < j->minOperands) fail(std::string("Missing argument: ") + j->usage);
        if (operands.size() > j->maxOperands) {
            fail(strayArgument(operands[j->maxOperands]));
            operands.resize(j->maxOperands);
        }
        c.operands = std::move(operands);
    }
    c.hasSection = hasSection;
    if (hasSection && c.job != Job::AddLink && c.job != Job::CheckLinks && c.job != Job::History &&
        c.job != Job::FetchIcons)
        fail("-section NAME goes with -add-link, -check-links, -history or -fetch-icons");
    if (c.keepScripts && c.job != Job::ImportBookmarks && c.job != Job::ImportBrowser &&
        c.job != Job::ImportFavorites)
        fail("-keep-scripts goes with -import-bookmarks, -import-browser or -import-favorites");
    if (c.yes && c.job != Job::Merge && !writesCatalogue(c.job))
        fail("-yes goes with -merge or a command that changes the catalogue");
    if (c.job == Job::AddLink && !hasSection)
        fail(std::string("Missing argument: ") + describe(Job::AddLink).usage);
    // A command opens no window, so it takes none of the window's options.
    if (c.job != Job::None && !toolkit.empty()) fail("Unexpected argument: " + toolkit);
    return c;
}

std::string usageText(const ProgramFolderChoice& folder) {
    std::string s =
        "Usage: mirel [COMMAND]\n"
        "  (no command)        open the window; when it is open already, bring it to the front\n"
        "  -start              write the page from the catalogue and settings\n"
        "  -import-favorites [DIR]   merge a Favorites folder of *.url shortcuts\n"
        "  -export-favorites [DIR]   write every section as a folder of shortcuts\n"
        "                      (DIR defaults to the stored Favorites folder)\n"
        "  -import-text FILE   merge the sections of an exchange file (*.tex)\n"
        "  -export-text FILE   write the whole catalogue as an exchange file\n"
        "  -export-section NAME FILE  write one section as an exchange file\n"
        "  -import-page FILE   read a generated page back into an exchange file beside it\n"
        "  -add-link URL [TITLE [DESCRIPTION]] -section NAME\n"
        "                      append a link to an existing section (name in any case)\n"
        "  -del-link URL       delete every link with this address, without asking\n"
        "  -import-bookmarks FILE  merge a browser bookmark file (bookmarks.html)\n"
        "  -keep-scripts       with -import-bookmarks, -import-browser or -import-favorites:\n"
        "                      also import the links whose address would run code in the\n"
        "                      page (javascript:, vbscript:, data:); without it they are\n"
        "                      left out and named, and the command exits with status 1\n"
        "  -export-bookmarks FILE  write the catalogue as a browser bookmark file\n"
        "  -find TEXT          print every link whose address, title or description holds\n"
        "                      TEXT (any letter case): section, address, title and\n"
        "                      description, tab-separated; exit 0 found, 2 none found\n"
        "  -find-duplicates    print every address kept more than once, one line per copy:\n"
        "                      group, section, address, title; exit 0 none, 2 some\n"
        "  -check-links [-section NAME]  ask the web for every http and https address\n"
        "                      and print the failed and moved ones: section, address,\n"
        "                      status, new address; exit 0 all fine, 2 some not\n"
        "  -fetch-icons [-section NAME]  ask each http and https host for its icon (its\n"
        "                      page's <link rel=\"icon\">, then /favicon.ico) and keep it in\n"
        "                      the program folder's icons/ for the page ([Main] Icons=1);\n"
        "                      prints host, kept|none|not reached, where from or why;\n"
        "                      exit 0 every host has one, 2 some have none\n"
        "  -import-browser [PROFILE_FOLDER]  merge the bookmarks of a Firefox, Chromium or\n"
        "                      Google Chrome profile (read only; the browser may be running);\n"
        "                      without a folder, the one profile found\n"
        "  -sync-init [REMOTE_URL]  put the program folder under git (your own git, with\n"
        "                      your keys and settings): every save becomes a version; with\n"
        "                      REMOTE_URL, sync with it (an empty one gets these links, a\n"
        "                      folder with none of its own takes the remote's, any other\n"
        "                      joins it: both sides' links are kept)\n"
        "  -sync [-yes]        commit, fetch, merge the remote's catalogue with this one,\n"
        "                      push, and write the page again; prints what came in and went\n"
        "                      out. A sync that would remove more than a fifth of the links\n"
        "                      stops unless -yes is given\n"
        "  -history [-section NAME]  print the versions of the catalogue (of one section):\n"
        "                      version, date, machine and what changed, tab-separated\n"
        "  -restore REV        bring the catalogue back to version REV as a new version\n"
        "                      (so a restore can be undone by restoring the one before)\n"
        "  -merge BASE OURS THEIRS [PATH]  merge the changes from BASE to THEIRS into the\n"
        "                      catalogue file OURS and write it over OURS (keeping OURS.bak\n"
        "                      when OURS is the catalogue); what it did goes to standard\n"
        "                      error, and the changes it could not take to PATH.conflicts\n"
        "                      (PATH defaults to OURS); exit 0 merged, 3 merged with\n"
        "                      conflicts named, 1 error. As git's merge driver:\n"
        "                        git config merge.mirel.driver 'mirel -merge %O %A %B %P'\n"
        "                        echo 'main.tex merge=mirel' >> .gitattributes\n"
        "  -yes                with -merge or a command that changes the catalogue: go ahead\n"
        "                      with a merge that removes more than a fifth of the links\n"
        "  -add-from-clipboard open the window (or the running one) with the add dialog for\n"
        "                      the address on the clipboard\n"
        "  -regserver          make this program the one the session bus (mirel.MirelApp)\n"
        "                      starts for the browser, then exit\n"
        "  -unregserver        remove that registration, then exit\n"
        "  -embedding          (also -automation) started for a program that calls it on\n"
        "                      the bus: it ends when the last such program has gone\n"
        "  -help               show this text\n"
        "A command prints nothing and exits with status 0 when it succeeds; otherwise it\n"
        "prints the error on standard error and exits with status 1. Switches may start\n"
        "with \"-\" or \"/\" and are read in any letter case; an unknown one is an error.\n"
        "The window also takes Qt's own options (-platform NAME, -style NAME, ...).\n"
        "Writers of the program folder take turns: a command waits while another one\n"
        "runs (giving up when one keeps the folder for 10 seconds). While the window is\n"
        "open on the folder, commands that change the catalogue are refused; the others\n"
        "read the files as the window last saved them (-export-text then leaves SavePath\n"
        "alone). No command writes over the catalogue, its backup, the settings, a style\n"
        "sheet, a language file or the program itself.\n"
        "A command that changes the catalogue first merges what another program changed in\n"
        "it (a sync client, git) and the conflict copies sync clients left beside it, which\n"
        "then go into the folder merged/; a merge that would remove more than a fifth of\n"
        "the links stops with exit 1 unless -yes is given.\n\n";
    s += "Program folder: " + folder.folder + "\n";
    if (folder.installed())
        s += "  (installed: your own copy; the supplied files in " + folder.supplied +
             "\n   are copied into it when missing)\n";
    else
        s += "  (portable: the executable's own folder)\n";
    return s;
}

}  // namespace mirel
