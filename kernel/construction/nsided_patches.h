#pragma once

// The patch forms that fill an N-sided hole: a fan patch from one boundary curve to the hole's
// centre, and the Coons patch of a loop of four curves.

#include "curves/curve.h"
#include "surfaces/surface.h"

#include <array>
#include <memory>

namespace orn::geometry {

// The surface ruled from the curve (v = 0, u along the curve's own parameter) to the centre point
// (v = 1, a collapsed edge): the curve's exact spline form with a second row of control points at
// the centre. Throws std::invalid_argument for a curve without a spline form.
std::shared_ptr<Surface> fanPatch(const Curve& boundary, const Point3D& centre);

// The bilinearly blended Coons patch of four curves in loop order (each curve's end meets the next
// one's start within tolerance): curve 0 is the edge v = 0, curve 1 the edge u = 1, curves 2 and 3
// run back along v = 1 and u = 0. Throws std::invalid_argument when the sides do not meet.
std::shared_ptr<Surface> loopCoonsPatch(const std::array<const Curve*, 4>& loop, double tolerance);

} // namespace orn::geometry
