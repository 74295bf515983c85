#include "sync/commitmessage.h"

#include <unistd.h>

#include <set>

#include "platform/codepage/codepage.h"
#include "platform/files/textfile.h"
#include "platform/text.h"
#include "sync/folderfiles.h"

namespace mirel {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string nameOf(const std::string& entry, const CodePage& cp) {
    return cp.toFileName(field(entry, 1));
}

// "A", "A and B", "A, B and C"; more than three: "5 sections".
std::string sectionList(const std::vector<std::string>& names) {
    if (names.size() > 3) return count(names.size(), "section", "sections");
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) s += i + 1 == names.size() ? " and " : ", ";
        s += names[i];
    }
    return s;
}

// "3 added, 1 deleted, 2 edited" for one section's links.
std::string linkParts(const SectionChange& c, bool words) {
    std::vector<std::string> parts;
    const char* one = words ? "link" : "";
    auto add = [&](std::size_t n, const char* what) {
        if (!n) return;
        if (parts.empty() && words)
            parts.push_back(count(n, one, "links") + " " + what);
        else
            parts.push_back(std::to_string(n) + " " + what);
    };
    add(c.added.size(), "added");
    add(c.removed.size(), "deleted");
    add(c.edited.size(), "edited");
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
    return s;
}

std::string oneSection(const SectionChange& c, const CodePage& cp) {
    const std::string name = nameOf(c.entry, cp);
    switch (c.kind) {
        case SectionChange::Kind::Added:
            return "Section " + name + " added" +
                   (c.added.empty() ? "" : " with " + count(c.added.size(), "link", "links"));
        case SectionChange::Kind::Removed:
            return "Section " + name + " deleted" +
                   (c.removed.empty() ? "" : " with " + count(c.removed.size(), "link", "links"));
        case SectionChange::Kind::Renamed: {
            const std::string old = nameOf(c.oldEntry, cp);
            std::string s = old == name ? "Style of section " + name + " changed"
                                        : "Section " + old + " renamed to " + name;
            const std::string links = linkParts(c, true);
            return links.empty() ? s : s + ", " + links;
        }
        case SectionChange::Kind::Changed:
            break;
    }
    if (c.added.size() && c.removed.empty() && c.edited.empty())
        return count(c.added.size(), "link", "links") + " added to " + name;
    if (c.removed.size() && c.added.empty() && c.edited.empty())
        return count(c.removed.size(), "link", "links") + " deleted from " + name;
    if (c.edited.size() && c.added.empty() && c.removed.empty())
        return count(c.edited.size(), "link", "links") + " edited in " + name;
    if (c.added.empty() && c.removed.empty() && c.edited.empty())
        return "Links of " + name + " reordered";
    return linkParts(c, true) + " in " + name;
}

}  // namespace

std::string machineName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "unknown";
    return host;
}

std::string changeSummary(const CatalogueChanges& changes, const CodePage& cp) {
    if (changes.sections.empty()) return {};
    if (changes.sections.size() == 1) return oneSection(changes.sections.front(), cp);
    std::vector<std::string> parts;
    auto add = [&](std::size_t n, const char* one, const char* many, const char* what) {
        if (n) parts.push_back(count(n, one, many) + " " + what);
    };
    add(changes.sectionsAdded, "section", "sections", "added");
    add(changes.sectionsRemoved, "section", "sections", "deleted");
    add(changes.sectionsRenamed, "section", "sections", "renamed");
    const bool sectionsFirst = !parts.empty();
    std::vector<std::string> linkParts;
    auto link = [&](std::size_t n, const char* what) {
        if (!n) return;
        if (linkParts.empty() || sectionsFirst)
            linkParts.push_back(count(n, "link", "links") + " " + what);
        else
            linkParts.push_back(std::to_string(n) + " " + what);
    };
    link(changes.linksAdded, "added");
    link(changes.linksRemoved, "deleted");
    link(changes.linksEdited, "edited");
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
    for (const std::string& p : linkParts) s += (s.empty() ? "" : ", ") + p;
    if (!sectionsFirst) {
        std::vector<std::string> names;
        for (const SectionChange& c : changes.sections) names.push_back(nameOf(c.entry, cp));
        s = s.empty() ? "Links of " + sectionList(names) + " reordered"
                      : s + " in " + sectionList(names);
    }
    return s;
}

std::vector<std::string> otherFileLines(const std::vector<std::string>& names,
                                        const std::string& folder) {
    std::vector<std::string> lines;
    std::set<std::string> fetched, removed;
    for (const std::string& n : names) {
        if (!isIconName(n)) {
            lines.push_back(n + " changed");
            continue;
        }
        const std::string host = n.substr(0, n.size() - 7);  // less "-16.png"
        (fileExists(folder + n) ? fetched : removed).insert(host);
    }
    // A host with one file written and one gone was fetched.
    for (const std::string& h : fetched) removed.erase(h);
    if (!fetched.empty())
        lines.push_back("Icons of " + count(fetched.size(), "host", "hosts") + " fetched");
    if (!removed.empty())
        lines.push_back("Icons of " + count(removed.size(), "host", "hosts") + " removed");
    return lines;
}

std::string otherFilesSubject(const std::vector<std::string>& lines, std::size_t count) {
    if (lines.size() == 1) return lines.front();
    return std::to_string(count) + " files changed";
}

std::string commitMessage(const std::string& subject, const CatalogueChanges& changes,
                          const std::vector<std::string>& otherLines, const CodePage& cp) {
    std::string m = subject + "\n";
    std::string body;
    constexpr std::size_t kListed = 20;
    if (changes.sections.size() > 1)
        for (std::size_t i = 0; i < changes.sections.size(); ++i) {
            if (i == kListed) {
                body += "- and " + count(changes.sections.size() - i, "section", "sections") +
                        " more\n";
                break;
            }
            body += "- " + oneSection(changes.sections[i], cp) + "\n";
        }
    for (const std::string& line : otherLines)
        if (line != subject) body += "- " + line + "\n";  // said once
    if (!body.empty()) m += "\n" + body;
    m += "\n" + std::string(kMachineTrailer) + ": " + machineName() + "\n";
    return m;
}

std::string notedMessage(const std::string& subject, const std::vector<std::string>& notes) {
    std::string m = subject + "\n";
    if (!notes.empty()) m += "\n";
    for (const std::string& n : notes) m += "- " + n + "\n";
    m += "\n" + std::string(kMachineTrailer) + ": " + machineName() + "\n";
    return m;
}

}  // namespace mirel
