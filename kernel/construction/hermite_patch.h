#pragma once

// The quintic Hermite four-sided surface: a degree 5 × 5 B-spline surface on clamped uniform
// knots whose sides follow given ribbons: along each side a position curve P, a tangent curve T
// (the first derivative across the side, towards increasing u or v) and a curvature curve C (the
// second derivative across it). Each ribbon curve is read over its own interval, mapped onto the
// side's [0, 1]. The three control rows next to a side are set so that the surface's position and
// first and second cross derivatives there are the spline interpolants of the ribbons at the
// Greville points (so ribbons that lie in the quintic space are matched exactly); where two sides'
// rows overlap in a corner block, the u sides (u = 0 and u = 1) stand. The remaining interior
// control points are the Coons blend of the outer control rows.

#include "curves/curve.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <memory>

namespace orn::geometry {

struct DerivativeRibbon {
    const Curve* position = nullptr;
    const Curve* tangent = nullptr;
    const Curve* curvature = nullptr;
};

// sides: 0 the side u = 0 (running with v), 1 u = 1, 2 v = 0 (running with u), 3 v = 1. Control
// counts at least 6 each way. Throws std::invalid_argument for missing curves or small counts.
std::unique_ptr<BSplineSurface> quinticHermiteSurface(const std::array<DerivativeRibbon, 4>& sides, int uCount,
                                                      int vCount);

} // namespace orn::geometry
