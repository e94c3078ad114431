#pragma once

// A patch's display mesh: the grid of its points at u = i / (n_u − 1), v = j / (n_v − 1) (vertex
// (i, j) has index j · n_u + i) with unit normals, and 2 (n_u − 1)(n_v − 1) triangles over them
// whose normals face the surface's way at their corners.
//
// Each cell is first split along the diagonal that follows the vertex normals better. Where the
// patch's map from its square shears cells so far that their four points cross (along a thin
// curved horn, whose straight domain the blend bends round), neither diagonal faces the surface's
// way, and edges shared by a turned triangle and its neighbour are flipped, across the cells,
// while that raises the worse facing of the two. Any triangulation of the grid's points with the
// square's boundary has as many triangles, so the counts stay those of the grid.

#include "multipatch/gregory_patch.h"

#include <Eigen/Core>

#include <array>
#include <vector>

namespace tolvane::g2_system::gregory_patch {

// std::invalid_argument for a resolution below 2.
void tessellate_patch(const GregoryPatch& patch, int n_u, int n_v, std::vector<Eigen::Vector3d>& points,
                      std::vector<Eigen::Vector3d>& normals, std::vector<std::array<int, 3>>& triangles);

} // namespace tolvane::g2_system::gregory_patch
