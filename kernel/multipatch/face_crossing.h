#pragma once

// Faces whose surfaces pass through each other away from any curve: a square standing through
// another's middle has no curve near the other's, so the contacts between curves miss it, yet the
// surface made crosses itself and bounds nothing.

#include "multipatch/gregory_patch.h"
#include "multipatch/network_topology.h"
#include "multipatch/vertex_frames.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvane::g2_system {

// The first two faces whose patches cross through each other, one passing from one side of the
// other's surface to its other side by more than `tolerance`, read at its points' feet there,
// named with where and at what angle, for a refusal; none where they only touch (a bowl resting on a grid),
// touch along both boundaries, or cross only beside a curve or node both bound, which the seams'
// checks read. `patch_faces` gives each patch's face; pieces of one face are not compared.
std::optional<std::string> faces_crossing(const std::vector<gregory_patch::GregoryPatch>& patches,
                                          const std::vector<int>& patch_faces,
                                          const std::vector<network_topology::Face>& faces,
                                          const CurveNetwork& network, const CurveMap& curves, double tolerance);

} // namespace tolvane::g2_system
