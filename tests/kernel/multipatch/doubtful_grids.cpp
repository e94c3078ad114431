#include "multipatch/doubtful_grids.h"

#include "multipatch/hunt_made.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tolvane_test {

tolvane::test_support::HuntPlacement gridPlacement(GridPlace place, std::uint64_t seed, const Eigen::Vector3d& out)
{
    const double scale = place == GridPlace::Huge ? 1e5 : place == GridPlace::Unit ? 1.0 : 1e-4;
    return turnedHuntPlacement(seed, out, scale, place == GridPlace::TinyFar);
}

tolvane::test_support::QuadGrid gridBand(int columns, double v0, double height, int rows)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    return {{0.0, v0}, {kTurn / columns, height / rows}, columns, rows, kTurn};
}

tolvane::test_support::QuadGrid centredGrid(Eigen::Vector2d centre, Eigen::Vector2d step, int columns, int rows)
{
    return {centre - Eigen::Vector2d(columns * step.x(), rows * step.y()) / 2, step, columns, rows, 0.0};
}

void expectGridsMadeWithTheirOwnFaces(const GridCase& c, const tolvane::test_support::HuntPlacement& placed,
                                      std::uint64_t seed)
{
    const tolvane::test_support::CarriedSurface surface = c.surface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    const tolvane::test_support::HuntNetwork n =
        tolvane::test_support::carriedFaces(surface, drawn.nodes, drawn.faces, placed, {}, drawn.period);
    SCOPED_TRACE(n.name.substr(0, 300));
    expectTheirOwnFacesOnly(n, seed, c.other_way, [&] { return tolvane::test_support::cellsArea(surface, drawn); });
}

} // namespace tolvane_test
