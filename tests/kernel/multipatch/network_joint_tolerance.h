#pragma once

// The truth a network's joint tolerance is judged by, read from its curves' points alone.

#include "support/hard_hunt_networks.h"

namespace tolvane_test {

// How far apart curve ends may stand at a node, in the world's units: 1e-6 of the network's
// diameter, read over 65 points along each curve, which a turn of the network keeps.
double networkJointTolerance(const tolvane::test_support::HuntNetwork& network);

} // namespace tolvane_test
