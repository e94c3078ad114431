#pragma once

// The size that fill tolerances are shares of. The longest side of an axis box changes by up to
// the square root of 3 when the same loop is turned, so the fills would sample, span and judge a
// turned loop otherwise than the loop itself; the largest distance between points does not.

#include "curves/curve.h"
#include "foundation/point.h"
#include "surfaces/surface.h"

#include <memory>
#include <span>
#include <vector>

namespace orn::geometry {

// The largest distance between two of the points, 0 for fewer than two.
double diameter(std::span<const foundation::Point3D> points);

// The diameter of the curves' ends and of evenly spread samples along them (null curves are
// skipped).
double curvesDiameter(const std::vector<const Curve*>& curves);
double curvesDiameter(const std::vector<std::shared_ptr<Curve>>& curves);

// The diameter of a grid of samples over the surface's domain, its corners among them.
double surfaceDiameter(const Surface& surface);

} // namespace orn::geometry
