#pragma once

// Whether two sides of a frame run along one another: as point sets, within the frame's tolerance,
// over a stretch of one of them, whichever way each runs. Such sides leave no region between them
// (a curve given twice, or there and back), whatever their kind, and a patch across the frame
// covers its surface twice about them, which no fold or area check of the patch sees.

#include "curves/curve.h"

#include <optional>
#include <string>
#include <vector>

namespace orn::geometry {

struct SidesAlong {
    int side = -1;  // the side a stretch of which lies along the other
    int other = -1;
    double from = 0.0; // the stretch, in the side's unit parameter
    double to = 0.0;

    // "sides i and j run along one another over [from, to] of side i".
    std::string describe() const;
};

// The first pair of sides (by their index) of which a stretch of one, at least two of 64 even
// steps of its length, lies within `tolerance` of the other, with the whole of that stretch; none
// when no two do. A corner two sides share is no stretch however sharp, short or slow to start
// its sides are, so long as they part there by more than the tolerance; nor is a point where the
// frame touches itself. A side no longer than the tolerance, a point, runs along none.
std::optional<SidesAlong> sidesRunningAlong(const std::vector<const Curve*>& sides, double tolerance);

} // namespace orn::geometry
