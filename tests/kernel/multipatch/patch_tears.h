#pragma once

// Whether each patch of a made network's cut or many-sided faces runs on from its square without
// a jump: a map that runs on continuously shrinks a step with its width, one that tears keeps it.

#include "multipatch/multi_patch_surface.h"
#include "support/hard_hunt_networks.h"

#include <cstdint>

#include <Eigen/Core>

namespace tolvane_test {

// Where a patch's map from its square jumps, and by how much, in the network's unit.
struct Tear {
    double jump = 0.0;
    int patch = -1;
    Eigen::Vector2d at = Eigen::Vector2d::Zero();
};

// The widest jump of the patches of the network's faces that are cut into pieces or have five
// sides or more, read along five lines each way across each square in steps of 2e-3: each step
// longer than both its neighbours is halved 36 times, keeping the longer half, down to 3e-14 of
// the square.
Tear widestTear(const tolvane::g2_system::MultiPatchSurface& surface, double unit);

// The widest tear of the network drawn as `drawing` says from `seed`, which must be made: a
// refusal or a missing surface fails the test and reads as no tear.
Tear madeTear(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
              const tolvane::test_support::HuntDrawing& drawing);

} // namespace tolvane_test
