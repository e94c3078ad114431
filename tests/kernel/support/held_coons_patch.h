// The constrained Coons patch of four sides held to neighbouring surfaces, each held side's
// tangent plane (and at G2 its curvature across) read off its neighbour, as the hunts of holes in
// a sheet ask for it.
#pragma once

#include "surfaces/surface.h"

#include <array>
#include <string>

namespace tolvane::test_support {

struct HeldCoons {
    int patch = 0;       // its handle, or 0 where refused
    std::string error;   // the refusal's words
};

// Sides in the Coons patch's order (v = 0, v = 1, u = 0, u = 1), side k held to neighbour k where
// `held` says so, at `weight`, within `tolerance` in the world's units, at `continuity` 1 or 2.
HeldCoons heldCoonsPatch(const std::array<int, 4>& sides, const std::array<int, 4>& neighbours,
                         const std::array<bool, 4>& held, double weight, double tolerance, int continuity);

// The farthest two patches over [0, 1]² lie apart at the same parameters, read at (cells + 1)²
// points: how far one made of other requests, or of the same drawn otherwise, stands from another.
double farthestApart(const orn::geometry::Surface& a, const orn::geometry::Surface& b, int cells);

}  // namespace tolvane::test_support
