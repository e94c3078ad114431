#pragma once

// The pairs of boxes that overlap, found by sweeping them in order along the axis their middles
// spread most along: each box is compared only with those whose spans along it meet its own.

#include <Eigen/Geometry>

#include <cstddef>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

// Each pair once, its lower index first.
std::vector<std::pair<std::size_t, std::size_t>> overlappingBoxes(const std::vector<Eigen::AlignedBox3d>& boxes);

} // namespace tolvane::g2_system
