#pragma once

// The truth a network's joint tolerance is judged by, read from points of its curves alone: 1e-6
// of their diameter, which a turn of the network keeps, as no axis box's diagonal does.

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane_test {

// The largest distance between two of the points, 0 for fewer than two.
double pointsDiameter(const std::vector<Eigen::Vector3d>& points);

// How far apart curve ends may stand at a node, in the world's units: 1e-6 of the network's
// diameter, read over 65 points along each curve.
double networkJointTolerance(const tolvane::test_support::HuntNetwork& network);

} // namespace tolvane_test
