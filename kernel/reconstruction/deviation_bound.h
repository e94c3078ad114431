#pragma once

// The largest distance between two splines on the same knots and degrees (a faired net and its
// source, say), as a bound rather than a sample: the difference is itself a spline, its samples
// on a grid of cells give the largest value at the grid, and between the samples it strays from
// the bilinear interpolant of its corner values by at most h_u^2 |D_uu| / 8 + h_v^2 |D_vv| / 8,
// where |D_uu| and |D_vv| are bounded by the control points of the second-derivative splines
// (convex hull). The grid is refined until that margin is a small share of the sampled largest
// value, so the figure is both a bound and close to the true largest distance; it never exceeds the
// largest control point of the difference, the bound its convex hull gives.

#include "foundation/point.h"

#include <vector>

namespace orn::geometry {

// A bound on max_t |a(t) - b(t)| for the curves with `points` a and b on `knots` of `degree`.
double boundedCurveDeviation(const std::vector<foundation::Point3D>& a, const std::vector<foundation::Point3D>& b,
                             const std::vector<double>& knots, int degree);

// A bound on max |A(u, v) - B(u, v)| for the surfaces with nets a and b (row i along u) on the
// same knots and degrees.
double boundedSurfaceDeviation(const std::vector<std::vector<foundation::Point3D>>& a,
                               const std::vector<std::vector<foundation::Point3D>>& b,
                               const std::vector<double>& uKnots, const std::vector<double>& vKnots, int uDegree,
                               int vDegree);

} // namespace orn::geometry
