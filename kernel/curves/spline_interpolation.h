#pragma once

// Global interpolation of points by a B-spline curve: parameters by chord length or centripetal
// spacing, knots by averaging, control points from the collocation system.

#include "foundation/point.h"
#include "foundation/spline_core.h"

#include <span>
#include <vector>

namespace orn::foundation::spline {

enum class Parameterization { ChordLength, Centripetal };

// Parameters in [0, 1], one per point, increasing with the (chord or square-root chord) distance.
// Throws std::invalid_argument when two consecutive points coincide.
std::vector<double> interpolationParameters(std::span<const Point3D> points, Parameterization parameterization);

// Clamped knots whose interior knots average p consecutive parameters.
std::vector<double> averagedKnots(std::span<const double> parameters, int p);

// Control points of the degree-p curve over `knots` that passes through points[k] at
// parameters[k]. Throws std::runtime_error when the collocation system is singular.
std::vector<Point3D> interpolationControlPoints(std::span<const Point3D> points, std::span<const double> parameters,
                                                std::span<const double> knots, int p);

} // namespace orn::foundation::spline
