#pragma once

// Judging a parameterisation of a point cloud without fitting anything.

#include "foundation/point.h"

#include <array>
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

} // namespace orn::geometry::zevovid_ozidur4::parameterization_utils
