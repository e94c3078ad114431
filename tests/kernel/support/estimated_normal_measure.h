// How far the normals estimated from a cloud of points alone stand from the normals of the height
// sheet the cloud was drawn from.
#pragma once

#include "foundation/point.h"

#include <array>
#include <functional>
#include <vector>

namespace tolvane::test_support {

// The largest angle, over the points judged (all where `judged` is empty), between the normal
// NormalEstimator::EstimateNormals gives from 8 neighbours and the sheet's, whose slopes dz/dx and
// dz/dy at a point are `slopes`' (either sign of the normal counts alike).
double worstEstimatedNormal(const std::vector<orn::foundation::Point3D>& points,
                            const std::function<std::array<double, 2>(const orn::foundation::Point3D&)>& slopes,
                            const std::vector<bool>& judged = {});

}  // namespace tolvane::test_support
