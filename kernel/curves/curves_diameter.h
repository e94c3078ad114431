#pragma once

// The size that tolerances are shares of. The diagonal or longest side of an axis box changes by
// up to the square root of 3 when the same curves are turned, so a tolerance drawn from it would
// join, sample and judge a turned model otherwise than the model itself; the largest distance
// between points does not.

#include "curves/curve.h"
#include "foundation/point.h"

#include <memory>
#include <span>
#include <vector>

namespace orn::geometry {

// The largest distance between two of the points, 0 for fewer than two; beyond a few thousand
// points, that between their extremes along 256 even directions, within 0.5 % below it.
double diameter(std::span<const foundation::Point3D> points);

// The diameter of the curves' ends and of evenly spread samples along them (null curves are
// skipped).
double curvesDiameter(const std::vector<const Curve*>& curves);
double curvesDiameter(const std::vector<std::shared_ptr<Curve>>& curves);

} // namespace orn::geometry
