#pragma once
// Finding a folded needle in text as it is (bytewise code pages only), so a large file
// is searched without a folded copy of it.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/codepage/casefold.h"

namespace mirel {

// Looks at the places where the needle's two rarest bytes (each in every case the
// code page gives it) stand at their distance, 16 or 32 places at a time, and
// compares the rest there. Rare bytes make those places few, so most of the text is
// passed at the speed of a byte search.
class FoldedFinder {
public:
    FoldedFinder(const CaseFolder& folder, std::string_view foldedNeedle);
    // Where the needle first occurs at or after `from`; npos for none.
    std::size_t find(std::string_view text, std::size_t from = 0) const;
    // The same, stopping earlier at a NUL or "[" at or after `stopsFrom` (>= from): a
    // search of a catalogue learns of its headers and of a NUL that ends the text in
    // the same pass. The byte there tells which was found.
    std::size_t findOrStop(std::string_view text, std::size_t from, std::size_t stopsFrom) const;

    // The bytes of a test: kMaxCases of them at most, else the place is checked by
    // comparing (a code page whose letter has more cases is searched correctly,
    // only slower).
    static constexpr std::size_t kMaxCases = 4;
    struct Probe {
        std::size_t at = 0;  // position in the needle
        std::array<unsigned char, kMaxCases> cases{};
        std::size_t count = 0;  // 0: every byte passes
    };

private:
    bool matchesAt(const unsigned char* t) const;
    template <bool Stops>
    std::size_t findFrom(const unsigned char* t, std::size_t n, std::size_t pos,
                         std::size_t stopsFrom) const;

    const CaseFolder& folder_;
    std::string needle_;
    Probe first_, second_;
};

}  // namespace mirel
