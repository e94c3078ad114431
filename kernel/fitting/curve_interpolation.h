#pragma once

// Classic global interpolation of a point list: chord-length parameters, knots by averaging and
// the collocation system, checked here and made by the kernel's one global interpolation,
// BSplineCurve::interpolateAt.

#include "curves/bspline_curve.h"

#include <memory>
#include <vector>

namespace orn::geometry {

double getTotalChordLength(const std::vector<foundation::Point3D>& points);
// t[0] = 0 and t[k] = running chord length / total; uniform values when the total is not positive.
std::vector<double> getChordParameterization(const std::vector<foundation::Point3D>& points);
// Clamped knots on [0, 1] whose interior knots average `degree` consecutive parameters.
std::vector<double> generateAverageKnotVector(int degree, const std::vector<double>& parameters);
// A x = column `column` of B by pivoted LU; throws std::runtime_error for a singular A.
std::vector<double> solveLinearSystem(const std::vector<std::vector<double>>& A,
                                      const std::vector<std::vector<double>>& B, int column);
// The curve through every point at its parameter (chord length when `parameters` is empty); null
// when there are not more points than the degree. Throws std::invalid_argument for a parameter
// list of the wrong size or one that does not increase, std::runtime_error for a singular system.
std::shared_ptr<BSplineCurve> globalInterpolation(int degree, const std::vector<foundation::Point3D>& points,
                                                  const std::vector<double>& parameters);
// The same curve with its degree raised `times` times (the same object for times < 1).
std::shared_ptr<BSplineCurve> elevateCurveDegree(const std::shared_ptr<BSplineCurve>& curve, int times);

} // namespace orn::geometry
