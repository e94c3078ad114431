#pragma once

// A curve held to a tolerance along a parametric path that has no exact curve form (an iso line
// of an offset or of a sweep along its path). The path is interpolated by a cubic B-spline at its
// own parameter, sampled ever more finely until the curve, measured at eight points between
// every two interpolation points, lies within the aimed tolerance of the path at the same
// parameter; a path that is not smooth enough for that keeps its closest curve when that lies
// within the acceptable tolerance.
// The parametric distance bounds the distance between the two point sets.

#include "foundation/point.h"

#include <functional>
#include <memory>
#include <vector>

namespace orn::geometry {

class Curve;

struct HeldCurveFit {
    std::unique_ptr<Curve> curve; // empty when not even the acceptable tolerance was reached
    double deviation = 0.0;       // the largest measured distance of the curve kept, or of the closest tried
    int samples = 0;              // interpolation points of that curve
};

// path maps [t0, t1] into space; the curve runs over [0, 1] with s = (t - t0) / (t1 - t0).
// Where the path may bend sharply (breaks inside (t0, t1), ascending) the curve is fitted piece
// by piece, the pieces meeting in a knot of full multiplicity, so that a kink costs no
// accuracy. acceptable is at least aim.
HeldCurveFit fitPathToTolerance(const std::function<foundation::Point3D(double)>& path, double t0, double t1,
                                const std::vector<double>& breaks, double aim, double acceptable);

} // namespace orn::geometry
