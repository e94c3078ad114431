// A network's curve carried through a linear map of the shape's coordinates.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// (w x, w y, w z, w) mapped by p → A p, which keeps a rational curve rational of the same degree, so
// that a sheared or stretched network is still drawn exactly.
HuntCurve mappedHuntCurve(HuntCurve curve, const Eigen::Matrix3d& A);

}  // namespace tolvane::test_support
