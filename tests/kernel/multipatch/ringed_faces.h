#pragma once

// Faces in rings of quads, their outlines about the origin of the sheet's parameters, which sees
// every corner: round it the ring's rays from the origin through the corners part the quads.

#include "support/hard_hunt20.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <functional>
#include <vector>

namespace tolvane_test {

using RingFaceOutline = std::function<std::vector<Eigen::Vector2d>()>;

// `sides` corners round an ellipse of radii `rx` and `ry`.
inline RingFaceOutline roundOutline(int sides, double rx, double ry)
{
    return [=] { return tolvane::test_support::ringCorners({.sides = sides, .rx = rx, .ry = ry}); };
}

inline RingFaceOutline listedOutline(std::vector<Eigen::Vector2d> corners)
{
    return [corners] { return corners; };
}

// An L, its reflex corner at (0.25, 0.25).
inline const RingFaceOutline kRingL =
    listedOutline({{-0.5, -0.5}, {0.75, -0.5}, {0.75, 0.25}, {0.25, 0.25}, {0.25, 0.75}, {-0.5, 0.75}});

// The face `outline` drawn `across` about `centre` in the sheet's parameters, in a ring of quads out
// to 1.4 times it, its nodes carried onto `carrier` and judged by `truth`, placed by `placement`.
tolvane::test_support::HuntNetwork ringedFace(const tolvane::test_support::CarriedSurface& carrier,
                                              const tolvane::test_support::CarriedSurface& truth,
                                              const Eigen::Vector2d& centre, double across,
                                              const std::vector<Eigen::Vector2d>& outline,
                                              const tolvane::test_support::HuntPlacement& placement);

} // namespace tolvane_test
