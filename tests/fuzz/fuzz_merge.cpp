// The catalogue merge: any three files merge without a fault, the result is the same
// every time, and a side merged with an unchanged other side is that side.
#include "catalogue/merge/catalogue_merge.h"
#include "fuzzutil.h"

using namespace mirel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes say where the rest is cut into base, ours and theirs.
    const std::string_view rest = fuzz::asView(data + 2, size - 2);
    std::size_t a = rest.size() * data[0] / 255, b = rest.size() * data[1] / 255;
    if (a > b) std::swap(a, b);
    const std::string_view base = rest.substr(0, a), ours = rest.substr(a, b - a),
                           theirs = rest.substr(b);
    MergeOptions yes;
    yes.allowLargeRemoval = true;
    const MergeResult r = mergeCatalogues(base, ours, theirs, yes);
    FUZZ_CHECK(mergeCatalogues(base, ours, theirs, yes).merged == r.merged);
    FUZZ_CHECK(mergeCatalogues(base, base, theirs).merged == theirs);
    FUZZ_CHECK(mergeCatalogues(base, ours, base).merged == ours);
    FUZZ_CHECK(mergeCatalogues(base, ours, ours).merged == ours);
    MergeOptions none = yes;
    none.haveBase = false;
    const MergeResult u = mergeCatalogues(base, ours, theirs, none);
    // Without a base nothing of ours is deleted.
    FUZZ_CHECK(u.report.intoOurs.linksDeleted == 0);
    describeMerge(r.report, "theirs");
    return 0;
}
