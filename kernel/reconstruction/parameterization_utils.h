#pragma once

// Judging a parameterisation of a point cloud without fitting anything.

#include "foundation/point.h"
#include "reconstruction/parameterizer.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4::parameterization_utils {

// The metric tensor JᵀJ of the parameterisation at (u, v), row by row: J is the 3 x 2 Jacobian of
// the affine map from parameters to points fitted by least squares to the pairs closer than 0.1
// to (u, v). An isometric parameterisation gives the identity; the diagonal holds the squared
// stretch along u and v, the off-diagonal the shear. Four zeros when fewer than 3 pairs are near
// or they do not span both parameter directions.
std::array<double, 4> compute_distortion_tensor(const std::vector<foundation::Point3D>& points,
                                                const std::vector<std::pair<double, double>>& params, double u,
                                                double v);

// "UNIFORM", "CHORD_LENGTH", "CENTRIPETAL", "PROJECTION"; "UNKNOWN" for any other value.
std::string method_to_string(ParameterizationMethod method);
// Exact match of those texts; anything else is CHORD_LENGTH.
ParameterizationMethod method_from_string(const std::string& text);
// Both quality reports and the one with the lower distortion ("Tie" when equal).
std::string compare_parameterizations(const std::vector<foundation::Point3D>& points, const Parameterization& first,
                                      const Parameterization& second);
// From the spread of the segment lengths between consecutive points (coefficient of variation
// below 0.2 uniform, below 0.5 chord length, else centripetal), with a confidence; uniform at 0.8
// for fewer than 10 points.
std::pair<ParameterizationMethod, double> recommend_method(const std::vector<foundation::Point3D>& points);

} // namespace orn::geometry::zevovid_ozidur4::parameterization_utils
