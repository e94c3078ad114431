// How far the normals estimated from a cloud of points alone stand from the normals of the closed
// form the cloud was drawn from.
#pragma once

#include "foundation/point.h"

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace tolvane::test_support {

// The largest angle, over the points judged (all where `judged` is empty), between the normal
// NormalEstimator::EstimateNormals gives from 8 neighbours and the sheet's, whose slopes dz/dx and
// dz/dy at a point are `slopes`' (either sign of the normal counts alike).
double worstEstimatedNormal(const std::vector<orn::foundation::Point3D>& points,
                            const std::function<std::array<double, 2>(const orn::foundation::Point3D&)>& slopes,
                            const std::vector<bool>& judged = {});

// The same, against the nearer of the two sides' normals where the sheet folds along a crease:
// `sides` gives the slopes on either side at a point.
double worstEstimatedNormalToEitherSide(
    const std::vector<orn::foundation::Point3D>& points,
    const std::function<std::array<std::array<double, 2>, 2>(const orn::foundation::Point3D&)>& sides,
    const std::vector<bool>& judged);

// The worst over the points judged of the angle between the estimated normal and the true unit
// normal `truth` holds for each point (either sign alike), and the point where it is reached.
struct WorstNormal {
    double angle = 0.0;
    std::size_t at = 0;
};
WorstNormal worstEstimatedNormalTo(const std::vector<orn::foundation::Point3D>& points,
                                   const std::vector<std::array<double, 3>>& truth, const std::vector<bool>& judged);

}  // namespace tolvane::test_support
