/*
 * Lays an outline's corners and a copy 1.4 times as large about one centre, joins them into a face
 * ringed by quads, and carries the result onto one surface while judging it by another.
 */
#include "multipatch/ringed_faces.h"

#include "support/hard_hunt38.h"

namespace tolvane_test {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;

HuntNetwork ringedFace(const CarriedSurface& carrier, const CarriedSurface& truth, const Eigen::Vector2d& centre,
                       double across, const std::vector<Eigen::Vector2d>& outline,
                       const tolvane::test_support::HuntPlacement& placement)
{
    const int sides = static_cast<int>(outline.size());
    std::vector<Eigen::Vector2d> nodes;
    for (const Eigen::Vector2d& corner : outline)
        nodes.push_back(centre + across * corner);
    for (const Eigen::Vector2d& corner : outline)
        nodes.push_back(centre + 1.4 * across * corner);
    std::vector<std::vector<int>> faces(1);
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        faces.front().push_back(i);
        // Runs the shared side from j to i, against the inner face, so neighbours turn the same
        // way. With 6 sides the last quad is 0, 5, 11, 6.
        faces.push_back({j, i, sides + i, sides + j});
    }
    HuntNetwork network = tolvane::test_support::carriedFaces(carrier, nodes, faces, placement);
    tolvane::test_support::setCarriedTruth(network, truth);
    return network;
}

} // namespace tolvane_test
