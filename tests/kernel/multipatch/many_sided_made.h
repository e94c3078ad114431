#pragma once

// A network holding faces of many sides, made and judged as the hunts over such faces judge it:
// over every cell and seam of every patch, and inside the many-sided faces' own patches against
// the closed form's normals and normal curvatures.

#include "multipatch/hunt_made.h"
#include "support/hard_hunt28.h"

#include <cstdint>

namespace tolvane_test {

struct ManySidedMade {
    HuntMade made;
    tolvane::test_support::SheetMiss inside;
};

// The bounds a made network is held to: within `off` of its size of the closed form and `normal`
// rad of its normal over every cell, and its many-sided patches' normals within `normal` rad and
// their normal curvatures within `curvature` over the size of the form's.
struct ManySidedBounds {
    double off = 3e-3;
    double normal = 0.08;
    double curvature = 1.5;
};

// Drawn with the generator of `seed` (the other way round where `other_way`) and made; where
// made, measured over grid × grid cells of every patch and across its seams (their jets
// extrapolated), and its patches of `sides` sides or more against `truth`; printed. Where made,
// on the surface as expectOnTheSurface judges it and its many-sided patches as `bounds` say, each
// bound eased by a thousand times what a far-out place leaves of the coordinates; else refused
// naming the figure it missed.
ManySidedMade expectManySidedOnTheSurfaceOrRefused(const tolvane::test_support::HuntNetwork& network,
                                                   const tolvane::test_support::CarriedSurface& truth,
                                                   std::uint64_t seed, int sides, int grid, bool other_way,
                                                   const ManySidedBounds& bounds);

// Both made, and their normals over every cell and inside their many-sided patches within 1e-4
// rad of each other's: what one face drawn at two sizes keeps.
void expectTheSameFigures(const ManySidedMade& one, const ManySidedMade& other);

} // namespace tolvane_test
