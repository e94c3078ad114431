#pragma once

// A curve held to a tolerance along a parametric path that has no exact curve form (an iso line
// of an offset or of a sweep along its path). The path is interpolated by a cubic B-spline at its
// own parameter, sampled ever more finely until the curve, measured at eight points between
// every two interpolation points, lies within the tolerance of the path at the same parameter.
// The parametric distance bounds the distance between the two point sets.

#include "foundation/point.h"

#include <functional>
#include <memory>

namespace orn::geometry {

class Curve;

struct HeldCurveFit {
    std::unique_ptr<Curve> curve; // empty when the tolerance was not reached
    double deviation = 0.0;       // the largest measured distance of the last curve tried
    int samples = 0;              // interpolation points of the last curve tried
};

// path maps [t0, t1] into space; the curve runs over [0, 1] with s = (t - t0) / (t1 - t0).
HeldCurveFit fitPathToTolerance(const std::function<foundation::Point3D(double)>& path, double t0, double t1,
                                double tolerance);

} // namespace orn::geometry
