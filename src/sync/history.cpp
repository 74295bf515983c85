#include "sync/history.h"

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "platform/codepage/codepage.h"
#include "platform/files/textfile.h"
#include "sync/repo.h"

namespace mirel {

namespace {

std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = s.find(sep, at);
        parts.push_back(s.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return parts;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == ',')) s.pop_back();
    while (!s.empty() && (s.front() == '\n' || s.front() == ' ')) s.erase(0, 1);
    return s;
}

constexpr const char* kDateFormat = "--date=format-local:%Y-%m-%d %H:%M";
// One record per commit: id, parents, short id, date, machine, author, first line.
constexpr const char* kRecordFormat =
    "--format=%H%x1f%P%x1f%h%x1f%ad%x1f%(trailers:key=Machine,valueonly,separator=%x2c)%x1f%an%x1f%"
    "s%x1e";

struct Row {
    Version v;
    std::string parent;
};

std::vector<Row> parseLog(const std::string& log) {
    std::vector<Row> rows;
    for (const std::string& record : splitOn(log, '\x1e')) {
        std::vector<std::string> f = splitOn(trimmed(record), '\x1f');
        if (f.size() < 7) continue;
        Row r;
        r.v.id = f[0];
        // The parent that changed the catalogue before this one (with "--parents").
        r.parent = splitOn(f[1], ' ')[0];
        r.v.shortId = f[2];
        r.v.date = f[3];
        r.v.machine = trimmed(f[4]);
        if (r.v.machine.empty()) r.v.machine = f[5];
        r.v.message = f[6];
        rows.push_back(std::move(r));
    }
    return rows;
}

bool sameSection(const Section* a, const Section* b) {
    if (!a || !b) return a == b;
    return a->entry == b->entry && (a->links.sharesWith(b->links) || a->links == b->links);
}

}  // namespace

Sections sectionsOf(const std::string& bytes) {
    Catalogue cat;
    parseCatalogue(splitLines(bytes), cat);
    return cat.sections();
}

const Section* sectionNamed(const Sections& sections, const std::string& name, const CodePage& cp) {
    for (const Section& s : sections)
        if (cp.equalsNoCase(s.name(), name)) return &s;
    return nullptr;
}

std::vector<Version> listVersions(Repository& repo, const std::string& name,
                                  const std::optional<std::string>& section, const CodePage& cp) {
    std::vector<Version> out;
    if (repo.head().empty()) return out;
    const std::string log =
        repo.git().check({"log", "--parents", "--date=format-local:%Y-%m-%d %H:%M",
                          ("--format=%H%x1f%P%x1f%h%x1f%ad%x1f%(trailers:key=Machine,valueonly,"
                           "separator=%x2c)%x1f%an%x1f%s%x1e"),
                          "HEAD", "--", name});
    std::vector<Row> rows = parseLog(log);
    if (!section) {
        for (Row& r : rows) out.push_back(std::move(r.v));
        return out;
    }
    // The section in each version against its parent; each catalogue read once when
    // the versions follow one line.
    std::string cachedId;
    Sections cached;
    auto sectionsAt = [&](const std::string& commit) {
        if (commit == cachedId) return cached;
        const std::optional<std::string> bytes =
            commit.empty() ? std::nullopt : repo.fileAt(commit, name);
        return bytes ? sectionsOf(*bytes) : Sections();
    };
    for (Row& r : rows) {
        const Sections now = sectionsAt(r.v.id);
        const Sections before = sectionsAt(r.parent);
        cachedId = r.parent;
        cached = before;
        if (!sameSection(sectionNamed(now, *section, cp), sectionNamed(before, *section, cp)))
            out.push_back(std::move(r.v));
    }
    return out;
}

Version describeVersion(Repository& repo, const std::string& commit) {
    std::vector<Row> rows =
        parseLog(repo.git().check({"log", "-1", kDateFormat, kRecordFormat, commit}));
    if (rows.empty()) throw Error("There is no version " + commit + " in " + repo.folder());
    return std::move(rows.front().v);
}

std::string catalogueAt(Repository& repo, const std::string& commit, const std::string& name) {
    std::optional<std::string> bytes = repo.fileAt(commit, name);
    if (!bytes) throw Error("The version " + commit.substr(0, 12) + " holds no catalogue " + name);
    return std::move(*bytes);
}

CatalogueChanges versionChanges(Repository& repo, const std::string& commit,
                                const std::string& name) {
    const std::string parent = repo.refCommit(commit + "^1");
    const std::optional<std::string> now = repo.fileAt(commit, name);
    const std::optional<std::string> before =
        parent.empty() ? std::nullopt : repo.fileAt(parent, name);
    return compareCatalogues(before ? sectionsOf(*before) : Sections(),
                             now ? sectionsOf(*now) : Sections());
}

}  // namespace mirel
