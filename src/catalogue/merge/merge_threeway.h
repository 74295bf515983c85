#pragma once
// The merge proper, between the matched sides (merge_match.h). Every line that ends up
// in the result is an entity: a line of the base (kept by one side at least), or a line
// one side added (ids after the base's, ours' first). An entity has one place: the
// merged section it goes to (-1: dropped).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/merge/catalogue_merge.h"
#include "catalogue/merge/merge_match.h"

namespace mirel::merge {

using Id = std::int32_t;
inline constexpr Id kNone = -1;
enum Side : std::uint8_t { kBase, kOurs, kTheirs };

// Where a line of one side stands: its side and index.
struct Ref {
    Side side = kBase;
    Id line = kNone;
};

class ThreeWay {
public:
    ThreeWay(const Doc& b, const Doc& o, const Doc& t, const Match& mo, const Match& mt,
             MergeReport& r)
        : b_(b), o_(o), t_(t), mo_(mo), mt_(mt), r_(r), nb_(static_cast<Id>(b.lines.size())),
          no_(static_cast<Id>(o.lines.size())), sb_(static_cast<Id>(b.secs.size())),
          so_(static_cast<Id>(o.secs.size())) {}

    void run(std::string& out);

private:
    // --- sections -------------------------------------------------------------------
    // Merged section ids: the base's sections, then ours' new ones, then theirs' new
    // ones that ours did not add too.
    void mapSections();

    // --- entities -------------------------------------------------------------------
    Id entityOfOurs(Id l) const;
    Id entityOfTheirs(Id l) const;
    // The line of an entity on ours' side (kNone where it has none).
    Id oursLineOf(Id e) const;

    // A line that both sides added to the same merged section is one line, once.
    void pairAddedLines();

    std::string_view sectionEntry(Id m) const;

    // Where each entity goes, and with which text.
    void placeEntities();

    void placeBaseLine(Id e);

    void conflict(MergeConflict::Kind kind, Id m, std::string_view line, std::string_view ours,
                  std::string_view theirs);

    std::string_view textOf(Id e) const;

    // Which merged sections are in the result: every one that a side added, every base
    // section that both sides kept, and one deleted on one side that has lines in it.
    void markSections();

    // --- order ----------------------------------------------------------------------
    std::vector<Id> sectionOrder();

    // The entities of merged section m in their order.
    std::vector<Id> lineOrder(Id m, std::vector<Id>& pos) const;

    // The entry text and header line of a merged section: a rename on one side taken,
    // two different renames keep ours.
    std::pair<std::string_view, std::string_view> header(Id m);

    // --- the report -----------------------------------------------------------------
    bool isLink(Id e) const { return merge::keyOf(textOf(e)).link; }

    void countSide(const Doc& side, const Match& m, const std::vector<Id>& secMap,
                   MergeCounts& c) const;

    void count();

    // --- the result -----------------------------------------------------------------
    void write(std::string& out);

    struct PendingConflict {
        MergeConflict::Kind kind;
        Id section;
        std::string line, ours, theirs;
    };

    const Doc &b_, &o_, &t_;
    const Match &mo_, &mt_;
    MergeReport& r_;
    const Id nb_, no_, sb_, so_;
    std::vector<Id> oursSec_, theirsSec_;  // a side's section -> merged section
    std::vector<Id> secOurs_, secTheirs_;  // merged section -> a side's section
    std::vector<Id> theirsAddedIsOurs_, oursAddedIsTheirs_;
    std::vector<Id> loc_;
    std::vector<Ref> text_;
    std::vector<std::uint8_t> present_;
    std::vector<PendingConflict> pending_;
};

}  // namespace mirel::merge
