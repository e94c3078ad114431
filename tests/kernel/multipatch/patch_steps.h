#pragma once

// Whether a made network's patches run on smoothly inside their squares: where their points or
// normals step along a line across a square, and a made network judged on its sheet and by that.

#include "multipatch/multi_patch_surface.h"
#include "support/hard_hunt_networks.h"

#include <cstdint>

namespace tolvane_test {

// Where a patch's points or normals step along a line across its square: read along seven lines
// each way off the cells' grid at 400 points, the third differences of the points (and of the
// unit normals) at the three places each line's are largest read again 8 and 64 times finer. A
// map that runs on smoothly shrinks them 512 times at each refinement and one whose slope kinks
// (a patch following the sheet's curvature jump at a join) 8 times; a step of height δ keeps
// them at δ or more, which the two finest read together, less their share that falls with the
// width, tell.
struct Step {
    double points = 0.0;   // in the network's unit
    double normals = 0.0;  // rad
};

Step widestStep(const tolvane::g2_system::MultiPatchSurface& surface, double unit);

// How far a reading of the patches' steps may go past the rounding where they crease rather than
// step: their points' reading falls short of taking a kink out wholly, and their normals' reads
// the crease's own turn.
struct Crease {
    double points = 0.0;   // of the size
    double normals = 0.0;  // rad
};

// Made with the generator of `seed` (the other way round where `other_way`), on the sheet over
// every one of 12 × 12 cells of each patch, and no step of the patches' points or normals anywhere
// inside their squares beyond `crease`.
void expectMadeWithoutAStep(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way,
                            Crease crease = {});

} // namespace tolvane_test
