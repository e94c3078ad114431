#pragma once

// Whether a patch folds over itself: how many of its normals du × dv, read at every pair of the
// given steps of its parameters, turn against their mean, of how many judged, and over which
// parameters those lie (the patch is unfolded where none does). The steps are fractions of the
// domain each way: even steps and those at which the patch's sides follow their geometry, since
// a coarser grid steps over the fold a crescent's Coons patch makes along its inner side, and
// even steps over one a side makes within a short span of its parameter.
//
// A normal whose du and dv run along one line, as at a collapsed corner (a quad's corner where
// the loop runs straight on, between two tangent sides), counts as neither side, and so does one
// where du or dv is what rounding leaves of a side at rest (a line drawn starting at rest at its
// corner: its du there is 1e-16 of its speed elsewhere, and points any way; 1e6 sizes out a side
// stopping at a triple knot left 2.6e-10 of it, what the coordinates' rounding over the size
// leaves of a speed). Each is judged against its own kind, not against the largest normal: sides
// pulled to their ends by weights of 1e4 run at 1e4 and 1e-4 of their mean speed, so a patch's
// normals span 1e8 in length and its derivatives 1e8 each way, and one folded wholly but for the
// strips its sides rush through would pass as vanishing everywhere it folds.

#include "surfaces/surface.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace orn::geometry {

// Even steps of a patch's parameters at which its normal is read, each way.
constexpr int kFoldEvenSteps = 100;

struct FoldCount {
    std::size_t against = 0;
    std::size_t judged = 0;
    // The fractions of u and of v spanned by the normals facing against the rest (low, high).
    std::array<double, 2> uSpan{1.0, 0.0};
    std::array<double, 2> vSpan{1.0, 0.0};
    bool unfolded() const { return against == 0; }
    // "n of its m sampled normals face against the rest, over u a to b and v c to d".
    std::string told() const;
};

FoldCount foldsOf(const Surface& patch, const std::array<std::vector<double>, 2>& steps);

} // namespace orn::geometry
