/*
 * Lays a 5 × 5 lattice of nodes in the parameters, moves four of them outwards, and passes the
 * nodes with one octagon and the twelve quads round it to carriedFaces, which returns the placed
 * network.
 */
#include "support/hard_hunt51.h"

#include "support/hard_hunt38.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tolvane::test_support {

HuntNetwork blockGrid(const CarriedSurface& surface, const Eigen::Vector2d& centre, double cell, double turn,
                      const HuntPlacement& placed)
{
    constexpr int kNodes = 5;
    const auto index = [](int i, int j) { return j * kNodes + i; };
    // The block's middle nodes move out square to its sides until the sides turn by `turn` there.
    const double push = cell * std::tan(turn / 2);
    std::vector<Eigen::Vector2d> nodes;
    for (int j = 0; j < kNodes; ++j)
        for (int i = 0; i < kNodes; ++i) {
            Eigen::Vector2d q(i - 2, j - 2);
            // Picks the nodes at (±1, 0) and (0, ±1); the offsets are whole, so the comparison is
            // exact. With cell 1 and turn 0.2, (1, 0) moves to (1.1003, 0).
            if (std::abs(q.x()) + std::abs(q.y()) == 1.0)
                q *= 1.0 + push / cell;
            nodes.push_back(centre + cell * q);
        }
    std::vector<std::vector<int>> faces;
    // The centre node, index(2, 2), belongs to no face.
    faces.push_back({index(1, 1), index(2, 1), index(3, 1), index(3, 2), index(3, 3), index(2, 3), index(1, 3),
                     index(1, 2)});
    for (int j = 0; j + 1 < kNodes; ++j)
        for (int i = 0; i + 1 < kNodes; ++i)
            if (!(i >= 1 && i <= 2 && j >= 1 && j <= 2))
                faces.push_back({index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j + 1)});
    return carriedFaces(surface, nodes, faces, placed);
}

}  // namespace tolvane::test_support
