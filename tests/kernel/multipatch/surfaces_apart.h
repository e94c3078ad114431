#pragma once

// How far apart two made multi-patch surfaces over one network stand.

#include "support/hard_hunt_networks.h"

namespace tolvane_test {

// How far a surface's patches stand off another's: the largest distance from a 12 × 12 grid over
// each patch of `from` to the nearest point of `to`, found from the nearest of a 24 × 24 grid over
// `to`'s patches near it and refined by Gauss-Newton on that patch (so it bounds the distance from
// above), in units of the network's size.
double standsOff(const tolvane::test_support::HuntNetwork& network, int from, int to);

} // namespace tolvane_test
