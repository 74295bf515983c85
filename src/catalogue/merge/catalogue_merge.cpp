/*
 * Merges two versions of a catalogue, with their common base if there is one: each text is parsed,
 * both sides are matched to the base, and a three-way pass writes the result and its report.
 */
#include "catalogue/merge/catalogue_merge.h"

#include "catalogue/merge/merge_match.h"
#include "catalogue/merge/merge_threeway.h"

namespace mirel {

// Both limits must be passed: 6 of 29 needs a yes (30 > 29), but 6 of 30 or 5 of 5 does not.
bool removalNeedsYes(std::size_t removed, std::size_t total) {
    return removed > 5 && removed * 5 > total;
}

MergeResult mergeCatalogues(std::string_view base, std::string_view ours, std::string_view theirs,
                            const MergeOptions& options) {
    MergeResult result;
    MergeReport& r = result.report;
    r.unionFallback = !options.haveBase;
    if (!options.haveBase) base = {};
    const merge::Doc b = merge::parseDoc(base);
    const merge::Doc o = merge::parseDoc(ours);
    const merge::Doc t = merge::parseDoc(theirs);
    r.oursCut = o.cut;
    r.theirsCut = t.cut;
    const merge::Match mo = merge::matchSides(b, o);
    const merge::Match mt = merge::matchSides(b, t);
    merge::ThreeWay(b, o, t, mo, mt, r).run(result.merged);
    // A side merged with itself or with an unchanged other side is that side itself.
    if (ours == theirs || (options.haveBase && theirs == base))
        result.merged.assign(ours);
    else if (options.haveBase && ours == base)
        result.merged.assign(theirs);
    // Only a flag is set here; the merged text is filled in all the same.
    r.stopped = !options.allowLargeRemoval && removalNeedsYes(r.intoOurs.linksDeleted, r.oursLinks);
    return result;
}

}  // namespace mirel
