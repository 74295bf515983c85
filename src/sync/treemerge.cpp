/*
 * Merges the file trees of two commits against their base, in two passes over the union of their
 * names. The first pass picks a winning side for each icon host, so that sizes changed on both
 * sides are settled alike. The second decides each name, merging catalogues by content and taking
 * other files whole. The folder itself is not touched: the outcome is a tree in memory, plus blobs
 * written to the repository for merged catalogues that match neither side.
 */
#include "sync/treemerge.h"

#include <map>
#include <optional>
#include <set>

#include "sync/folderfiles.h"

namespace mirel {

// Fields are summed by name, so one added to MergeCounts later stays out of the totals until it is
// listed here.
void addCounts(MergeCounts& a, const MergeCounts& b) {
    a.linksAdded += b.linksAdded;
    a.linksDeleted += b.linksDeleted;
    a.linksEdited += b.linksEdited;
    a.linksMoved += b.linksMoved;
    a.sectionsAdded += b.sectionsAdded;
    a.sectionsDeleted += b.sectionsDeleted;
    a.sectionsRenamed += b.sectionsRenamed;
}

namespace {

using Entry = std::optional<TreeEntry>;

// An absent name becomes nullopt, which compares like a value: two absences are equal, and an
// absence differs from any entry.
Entry find(const Tree& t, const std::string& name) {
    const auto it = t.find(name);
    if (it == t.end()) return std::nullopt;
    return it->second;
}

// Absence passes too, so a catalogue that one side added or deleted is still merged by content.
bool isBlob(const Entry& e) { return !e || e->type == "blob"; }

}  // namespace

TreeMerge mergeTrees(const Repository& repo, const std::string& base, const std::string& ours,
                     const std::string& theirs, const TreeMergeOptions& options) {
    const Tree b = repo.tree(base), o = repo.tree(ours), t = repo.tree(theirs);
    std::set<std::string> names;
    for (const Tree* tree : {&b, &o, &t})
        for (const auto& [name, e] : *tree) names.insert(name);
    TreeMerge out;
    // A host whose icon both sides fetched anew keeps one side's files, both of them:
    // the side whose ids are the smaller, so that either side's merge takes the same.
    std::map<std::string, bool> oursWins;  // by host ("icons/example_2eorg")
    // Cuts the 7 characters of "-16.png" or "-32.png", so it fits only names that isIconName
    // accepts.
    auto hostOf = [](const std::string& name) { return name.substr(0, name.size() - 7); };
    // A missing size is padded to the 40 characters of an id, keeping the two keys aligned; a
    // space sorts before any hex digit.
    auto idsOf = [](const Tree& t, const std::string& host) {
        std::string key;
        for (const char* size : {"-16.png", "-32.png"}) {
            const auto it = t.find(host + size);
            key += (it == t.end() ? std::string(40, ' ') : it->second.id) + ' ';
        }
        return key;
    };
    for (const std::string& name : names) {
        if (!isIconName(name)) continue;
        const Entry be = find(b, name), oe = find(o, name), te = find(t, name);
        // Only a size that both sides hold and both changed puts its host here, as with base id a,
        // ours b, theirs c. On the other machine the sides are swapped and so is the answer, which
        // gives the same files.
        if (oe && te && oe != te && oe != be && te != be && !(options.theirsWin && base.empty()))
            oursWins.emplace(hostOf(name), idsOf(o, hostOf(name)) < idsOf(t, hostOf(name)));
    }
    // An empty entry leaves the name out of the merged tree, which deletes it; it counts as
    // changed only if ours had it.
    auto take = [&](const std::string& name, const Entry& e) {
        if (e) out.tree[name] = *e;
        const Entry mine = find(o, name);
        if (mine != e) out.changed.push_back(name);
    };
    for (const std::string& name : names) {
        const Entry be = find(b, name), oe = find(o, name), te = find(t, name);
        if (oe == te) {
            take(name, oe);
            continue;
        }
        if (options.theirsWin && base.empty() && te) {
            take(name, te);
            continue;
        }
        if (isCatalogueName(name) && isBlob(be) && isBlob(oe) && isBlob(te)) {
            // A missing side is a catalogue with no links: its links were deleted.
            std::vector<std::string> ids;
            // Blobs are asked for in the order base, ours, theirs, leaving out missing sides.
            for (const Entry* e : {&be, &oe, &te})
                if (*e) ids.push_back((*e)->id);
            std::vector<std::string> read = repo.blobs(ids);
            std::size_t next = 0;
            // Hands out the blobs in the order they were asked for, so the calls below must keep
            // that order. With no base entry, read holds two: bb is empty, ob gets read[0] and tb
            // read[1].
            auto bytes = [&](const Entry& e) {
                return e ? std::move(read[next++]) : std::string();
            };
            const std::string bb = bytes(be), ob = bytes(oe), tb = bytes(te);
            MergeOptions mo;
            // Tells whether the commits share a base, not whether this file was in it: a catalogue
            // new since the base still has haveBase true, with empty base text.
            mo.haveBase = !base.empty();
            mo.allowLargeRemoval = options.allowLargeRemoval;
            MergeResult r = mergeCatalogues(bb, ob, tb, mo);
            // The loop goes on, so the tree is completed even when the brake holds; the caller has
            // to check stopped before using it.
            if (r.report.stopped) out.stopped = true;
            addCounts(out.intoOurs, r.report.intoOurs);
            if (r.merged == ob && oe) {
                // Reusing a side's entry keeps its id and mode and writes no blob.
                take(name, oe);
            } else if (r.merged == tb && te) {
                take(name, te);
            } else if (r.merged.empty() && (!oe || !te)) {
                // No links are left and one side has no file, so the file goes too instead of
                // staying as an empty one.
                take(name, std::nullopt);
            } else {
                // One of the two exists, since equal sides, both absent included, were settled at
                // the top of the loop.
                const TreeEntry& like = oe ? *oe : *te;
                take(name, TreeEntry{like.mode, "blob", repo.writeBlob(r.merged)});
            }
            out.catalogues.push_back({name, std::move(r.report)});
            continue;
        }
        // One branch a rule, in the rules' order: two of them take theirs, three ours.
        // NOLINTBEGIN(bugprone-branch-clone)
        if (oe == be) {
            // Ours is as the base had it, so theirs holds the only change, which may be a
            // deletion.
            take(name, te);
        } else if (te == be) {
            take(name, oe);
        } else if (!oe) {
            take(name, te);  // a change beats a deletion
        } else if (!te) {
            take(name, oe);
        } else if (isIconName(name)) {
            // The host is sure to be in the map: what reaches this branch meets the same
            // conditions as the first pass tested.
            take(name, oursWins.at(hostOf(name)) ? oe : te);
        } else {
            take(name, oe);
            out.keptOurs.push_back(name);
        }
        // NOLINTEND(bugprone-branch-clone)
    }
    // Counts hosts, not files: an icon changed in both sizes adds one.
    out.iconsBothSides = oursWins.size();
    return out;
}

}  // namespace mirel
