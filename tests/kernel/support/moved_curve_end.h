// A hunt curve whose end at a node is moved off it, the rest bent along: how the hunts draw
// curve ends that miss their nodes by a given gap.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// The curve's end at `node` moved by `way` (in the network's own coordinates), the rest of it
// bent along to meet it by t^d, which keeps it a polynomial of its degree; its other end kept.
void moveCurveEnd(HuntCurve& curve, int node, const Eigen::Vector3d& way);

}  // namespace tolvane::test_support
