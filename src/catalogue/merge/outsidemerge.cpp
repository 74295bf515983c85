/*
 * Finds catalogue content that differs from what is held in memory, in the file itself or in a
 * conflict copy beside it, and prepares its merge. readChanged and nextConflictCopy supply the
 * other side's bytes; prepareMerge picks a starting version from MergeBase, merges, and parses the
 * result back into sections. The outcome is returned to the caller rather than applied.
 */
#include "catalogue/merge/outsidemerge.h"

#include <memory>
#include <unordered_map>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/merge/conflictcopies.h"
#include "catalogue/merge/mergebase.h"
#include "platform/error.h"
#include "platform/files/contenthash.h"
#include "platform/files/filebytes.h"
#include "platform/files/textfile.h"

namespace mirel {

std::string catalogueBytes(const Sections& sections, const std::vector<std::string>& preamble) {
    // The 6 are "[", "]", the line end after it and the blank line: entry "ab" without links takes
    // 2 + 6 = 8 bytes.
    std::size_t size = 0;
    for (const auto& l : preamble) size += l.size() + 2;
    for (const Section& s : sections)
        size += s.entry.size() + 6 + s.links.byteCount() + 2 * s.links.size();
    std::string out;
    out.reserve(size);
    auto line = [&out](std::string_view l) {
        out += l;
        out += "\r\n";
    };
    for (const auto& l : preamble) line(l);
    for (const Section& s : sections) {
        out += '[';
        out += s.entry;
        out += "]\r\n";
        for (std::string_view l : s.links) line(l);
        out += "\r\n";
    }
    return out;
}

namespace {

// Sections equal to one of ours take ours' lines, shared.
void shareUnchanged(Sections& merged, const Sections& ours) {
    // A multimap because entries may repeat. Its keys are views into ours, which must stay
    // unchanged while it is in use.
    std::unordered_multimap<std::string_view, std::size_t> byEntry;
    byEntry.reserve(ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) byEntry.emplace(ours[i].entry, i);
    for (Section& s : merged) {
        auto [from, to] = byEntry.equal_range(s.entry);
        for (auto it = from; it != to; ++it) {
            const LinkLines& mine = ours[it->second].links;
            if (mine.size() == s.links.size() && mine == s.links) {
                s.links = mine;
                break;
            }
        }
    }
}

}  // namespace

PreparedMerge prepareMerge(MergeInput in, const MergeBase& base) {
    PreparedMerge p;
    const std::string ours = catalogueBytes(*in.ours, in.preamble);
    // The two cases need different bases: a copy may be a sibling of the version last written, so
    // forCopy prefers the one last read, while forFile takes the later of the two.
    std::optional<std::string> start =
        in.copy ? base.forCopy(ours, in.theirs) : base.forFile(in.ownWriteLost);
    MergeOptions options;
    options.haveBase = start.has_value();
    options.allowLargeRemoval = in.allowLargeRemoval;
    MergeResult r = mergeCatalogues(start ? *start : std::string(), ours, in.theirs, options);
    p.outcome.source = in.source;
    p.outcome.copy = in.copy;
    p.outcome.report = std::move(r.report);
    p.merged = std::move(r.merged);
    Catalogue cat;
    bool cut = false;
    // Sections and preamble come from parsing the merged bytes, so they agree with p.merged.
    parseCatalogueBytes(std::make_shared<const FileBytes>(FileBytes::copyOf(p.merged)), cat, cut);
    p.sections = *cat.snapshot();
    p.preamble = std::move(cat.preamble);
    shareUnchanged(p.sections, *in.ours);
    // Moved last, since the steps above still read ours and theirs from it.
    p.in = std::move(in);
    return p;
}

std::optional<SettledFile> readChanged(const std::string& path, const FileStamp& known) {
    const FileStamp now = statFile(path);
    if (!now.exists || !known.exists) return std::nullopt;
    const bool same = now.sameMetadata(known);
    // Matching metadata settles the matter only if the known stamp is not racy; otherwise the
    // content is read and its hash decides.
    if (same && !known.racy()) return std::nullopt;
    SettledFile f;
    if (same) {
        f.bytes = readFileBytes(path);
        f.stamp = statFile(path);
        f.stamp.hash = hashBytes(f.bytes);
    }
    // A stamp that differs from the one taken before the read means the file changed meanwhile, so
    // those bytes are discarded and read anew.
    if (!same || !f.stamp.sameMetadata(now)) f = readSettled(path);
    // A file that was only touched or rewritten with the same bytes counts as unchanged.
    if (f.stamp.hash == known.hash) return std::nullopt;
    return f;
}

// The content is part of the key, so a declined copy is offered again once its bytes change.
std::string copyKey(const std::string& copy, std::string_view bytes) {
    return copy + "\n" + std::to_string(hashBytes(bytes));
}

std::optional<CopyFound> nextConflictCopy(const std::string& cataloguePath,
                                          const CopyState& state) {
    for (const std::string& copy : findConflictCopies(cataloguePath, thisHostName())) {
        // Merged copies are skipped by path alone, before any reading; declined ones need their
        // bytes for the key.
        if (std::find(state.merged.begin(), state.merged.end(), copy) != state.merged.end())
            continue;
        CopyFound found;
        found.path = copy;
        try {
            found.bytes = readSettled(copy).bytes;
            if (!looksLikeCatalogue(found.bytes))
                found.error = copy + " is not a catalogue file, so it was left where it is";
        } catch (const Error& e) {
            // A copy that can't be read is still returned, with the reason, instead of ending the
            // search with an exception.
            found.error = std::string(e.what()) + "; it was left where it is";
        }
        if (state.declined.count(copyKey(copy, found.bytes))) continue;
        if (found.error.empty()) found.ownWrite = MergeBase(cataloguePath).isOwnWrite(found.bytes);
        return found;
    }
    return std::nullopt;
}

}  // namespace mirel
