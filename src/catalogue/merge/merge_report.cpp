/*
 * Turns the counts, flags and conflicts of a finished merge into English for the user.
 * summarizeMerge joins the nonzero counts into one phrase; describeMerge puts that phrase in its
 * first line, then adds a line for each flag that is set and one for each conflict. The report
 * itself is only read.
 */
#include <string>

#include "catalogue/merge/catalogue_merge.h"

namespace mirel {

namespace {

// "3 links added, 1 deleted": the noun with the first count only.
void appendCounts(std::string& out, const char* noun,
                  std::initializer_list<std::pair<std::size_t, const char*>> parts) {
    // Starts afresh with each call, so the second noun is named too: 3 links added, 1 deleted and
    // 1 section renamed give "3 links added, 1 deleted, 1 section renamed".
    bool first = true;
    for (const auto& [n, verb] : parts) {
        if (n == 0) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(n);
        if (first) {
            out += ' ';
            out += noun;
            if (n != 1) out += 's';
            first = false;
        }
        out += ' ';
        out += verb;
    }
}

const char* kindText(MergeConflict::Kind k) {
    switch (k) {
        case MergeConflict::Kind::Edit:
            return "a link changed on both sides";
        case MergeConflict::Kind::Added:
            return "a link added on both sides with different text";
        case MergeConflict::Kind::Rename:
            return "a section renamed on both sides";
        case MergeConflict::Kind::Move:
            return "a link moved to different sections";
    }
    // The switch has no default, so a compiler can warn when a new Kind lacks its text.
    return "";
}

}  // namespace

std::string summarizeMerge(const MergeCounts& c) {
    std::string out;
    appendCounts(out, "link",
                 {{c.linksAdded, "added"},
                  {c.linksDeleted, "deleted"},
                  {c.linksEdited, "changed"},
                  {c.linksMoved, "moved"}});
    appendCounts(out, "section",
                 {{c.sectionsAdded, "added"},
                  {c.sectionsDeleted, "deleted"},
                  {c.sectionsRenamed, "renamed"}});
    // Empty when every count is zero, which describeMerge turns into "nothing new".
    return out;
}

std::vector<std::string> describeMerge(const MergeReport& r, const std::string& theirsName) {
    std::vector<std::string> out;
    const std::string summary = summarizeMerge(r.intoOurs);
    out.push_back("Merged " + theirsName + ": " + (summary.empty() ? "nothing new" : summary));
    if (r.unionFallback)
        out.push_back(
            "No earlier version was known to merge against: nothing was deleted, "
            "both sides' links were kept");
    if (r.theirsCut)
        out.push_back(theirsName + " holds a NUL byte: only the text before it was merged");
    if (r.stopped)
        out.push_back("Not applied: it would remove " + std::to_string(r.intoOurs.linksDeleted) +
                      " of " + std::to_string(r.oursLinks) + " links");
    for (const MergeConflict& c : r.conflicts) {
        std::string line = std::string("Conflict, ") + kindText(c.kind) + ", in [" + c.section +
                           "]: kept \"" + c.ours + "\", not taken \"" + c.theirs + "\"";
        // ThreeWay leaves the line empty for Edit and Added, whose texts are already in ours and
        // theirs; for a Move those two name sections, so the link has to be added here.
        if (!c.line.empty()) line += " (the link " + c.line + ")";
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace mirel
