#pragma once

// The patch forms that fill an N-sided hole: a fan patch from one boundary curve to the hole's
// centre, the Coons patch of a loop of four curves, and a loop's corner quads around a centre.

#include "curves/curve.h"
#include "surfaces/surface.h"

#include <array>
#include <memory>
#include <vector>

namespace orn::geometry {

// The surface ruled from the curve (v = 0, u along the curve's own parameter) to the centre point
// (v = 1, a collapsed edge): the curve's exact spline form with a second row of control points at
// the centre. Throws std::invalid_argument for a curve without a spline form.
std::shared_ptr<Surface> fanPatch(const Curve& boundary, const Point3D& centre);

// The bilinearly blended Coons patch of four curves in loop order (each curve's end meets the next
// one's start within tolerance): curve 0 is the edge v = 0, curve 1 the edge u = 1, curves 2 and 3
// run back along v = 1 and u = 0. Throws std::invalid_argument when the sides do not meet.
std::shared_ptr<Surface> loopCoonsPatch(const std::array<const Curve*, 4>& loop, double tolerance);

// The hole of a closed loop of curves (each curve's end meeting the next one's start within
// tolerance) tiled by one Coons quad per corner: the corner where curve i − 1 ends and curve i
// starts, the second half of curve i − 1 and the first half of curve i (split at the middle of
// their lengths), and straight lines from those two midpoints to the centre. The quads
// share their edges, so they cover the hole without gaps; each is quad k at the start of curve k,
// its edge v = 0 the first half of curve k. Throws std::invalid_argument when the loop does not
// close (naming the gap) or a quad folds over itself (its normal turning back somewhere), naming
// the reason: the centre outside the hole, or a hole that turns back at a reflex corner (named)
// or along a side bending inward, which no centre inside it mends; and where the quads, each
// unfolded, would still lie over one another, the centre not seeing the whole loop turn one way.
std::vector<std::shared_ptr<Surface>> cornerQuadPatches(const std::vector<const Curve*>& loop, const Point3D& centre,
                                                        double tolerance);

// The quad-dominant fill of the hole: the Coons patch of a loop of four curves where its normal
// keeps one side throughout, else the corner quads about the centre, else (where they cannot tile
// it) the Coons patch on the four sides run by length (runByLength) where that one keeps its
// normal's side; the corner quads' refusal, naming why, when none holds. Throws
// std::invalid_argument as well when the loop meets itself.
std::vector<std::shared_ptr<Surface>> quadDominantPatches(const std::vector<const Curve*>& loop,
                                                          const Point3D& centre, double tolerance);

} // namespace orn::geometry
