#include "app/cmdline.h"

#include <optional>
#include <ostream>

#include "exchange/jobs.h"
#include "page/startjob.h"
#include "platform/error.h"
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
           name == "UNREGSERVER" || name == "SECTION" || name == "ADD-FROM-CLIPBOARD";
}

const JobSwitch& describe(Job job) {
    for (const JobSwitch& j : kJobs)
        if (j.job == job) return j;
    return kJobs[0];
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    std::vector<std::string> stray;
    bool hasSection = false;
    auto fail = [&c](std::string message) {
        if (c.error.empty()) c.error = std::move(message);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = switchName(args[i]);
        if (name.empty() || !isKnownSwitch(name)) {
            stray.push_back(args[i]);  // the window passes others on to Qt
            continue;
        }
        // The arguments up to the next known switch belong to this one.
        std::vector<std::string> operands;
        while (i + 1 < args.size() && !isKnownSwitch(switchName(args[i + 1])))
            operands.push_back(args[++i]);
        if (const JobSwitch* j = jobSwitch(name)) {
            if (c.job != Job::None) {
                fail("Only one command at a time: " + std::string(describe(c.job).usage) + " and " +
                     j->usage);
                continue;
            }
            c.job = j->job;
            if (j->job == Job::Start) c.start = true;
            if (operands.size() < j->minOperands)
                fail(std::string("Missing argument: ") + j->usage);
            if (operands.size() > j->maxOperands) {
                fail("Unexpected argument: " + operands[j->maxOperands]);
                operands.resize(j->maxOperands);
            }
            c.operands = std::move(operands);
            continue;
        }
        if (name == "SECTION") {
            hasSection = true;
            if (operands.size() != 1)
                fail(operands.empty() ? "Missing argument: -section NAME"
                                      : "Unexpected argument: " + operands[1]);
            else
                c.section = operands[0];
            continue;
        }
        stray.insert(stray.end(), operands.begin(), operands.end());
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
    }
    if (hasSection && c.job != Job::AddLink && c.job != Job::CheckLinks)
        fail("-section NAME goes with -add-link or -check-links");
    if (c.job == Job::AddLink && !hasSection)
        fail(std::string("Missing argument: ") + describe(Job::AddLink).usage);
    // A job takes no other arguments; the window passes them on to Qt.
    if (c.job != Job::None && c.job != Job::Start && !stray.empty())
        fail("Unexpected argument: " + stray.front());
    return c;
}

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
           const WindowHoldsFolder& windowHoldsFolder) {
    try {
        if (writesCatalogue(cmd.job) && windowHoldsFolder && windowHoldsFolder(folder))
            throw Error("The window is open on the program folder " + folder +
                        "; close it first, or make the change in the window");
        const auto& op = cmd.operands;
        auto optional = [&op]() -> std::optional<std::string> {
            if (op.empty()) return std::nullopt;
            return op[0];
        };
        if (cmd.job == Job::Start) {
            runStart(folder);
            return 0;
        }
        ExchangeJobs jobs(folder);
        switch (cmd.job) {
            case Job::ImportFavorites:
                jobs.importFavorites(optional());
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
                jobs.importBookmarks(op.at(0));
                break;
            case Job::ExportBookmarks:
                jobs.exportBookmarks(op.at(0));
                break;
            case Job::ImportBrowser:
                jobs.importBrowser(optional());
                break;
            default:
                break;
        }
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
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
        "  -export-bookmarks FILE  write the catalogue as a browser bookmark file\n"
        "  -find TEXT          print every link whose address, title or description holds\n"
        "                      TEXT (any letter case): section, address, title and\n"
        "                      description, tab-separated; exit 0 found, 2 none found\n"
        "  -find-duplicates    print every address kept more than once, one line per copy:\n"
        "                      group, section, address, title; exit 0 none, 2 some\n"
        "  -check-links [-section NAME]  ask the web for every http and https address\n"
        "                      and print the failed and moved ones: section, address,\n"
        "                      status, new address; exit 0 all fine, 2 some not\n"
        "  -import-browser [PROFILE_FOLDER]  merge the bookmarks of a Firefox, Chromium or\n"
        "                      Google Chrome profile (read only; the browser may be running);\n"
        "                      without a folder, the one profile found\n"
        "  -add-from-clipboard open the window (or the running one) with the add dialog for\n"
        "                      the address on the clipboard\n"
        "  -regserver          make this program the one the session bus (mirel.MirelApp)\n"
        "                      starts for the browser, then exit\n"
        "  -unregserver        remove that registration, then exit\n"
        "  -embedding          (also -automation) started for a program that calls it on\n"
        "                      the bus: it ends when the last such program has gone\n"
        "  -help               show this text\n"
        "Any other command prints nothing and exits with status 0 when it succeeds. Every\n"
        "command prints its error on standard error and exits with status 1. Switches may start\n"
        "with \"-\" or \"/\" and are read in any letter case. While the window is open on\n"
        "the program folder, commands that change the catalogue are refused.\n\n";
    s += "Program folder: " + folder.folder + "\n";
    if (folder.installed())
        s += "  (installed: your own copy; the supplied files in " + folder.supplied +
             "\n   are copied into it when missing)\n";
    else
        s += "  (portable: the executable's own folder)\n";
    return s;
}

}  // namespace mirel
