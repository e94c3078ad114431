#pragma once

// The pseudosphere as a closed-form sheet, and the grids, fans and bands the hunts draw over a
// sheet's parameters.

#include "multipatch/doubtful_grids.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace tolvane_test {

// The unit way from the z axis out to p, square to it.
Eigen::Vector3d outwardFromAxis(const Eigen::Vector3d& p);

// Over (θ, t): the tractrix z = arcosh(1 / ρ) − √(1 − ρ²) swept round z, mirrored below z = 0.
// Read as z against ρ its distance is exact to first order along the meridian, whose curvature is
// 1 / sinh t, however tight the parallels (sinh t) grow up the neck. Past its rim ρ = 1, where it
// ends in a cusp, a point is as far off as from the rim, its normal (of no account there) outward.
tolvane::test_support::CarriedSurface pseudosphere();

using Drawing = std::function<tolvane::test_support::HuntNetwork(const tolvane::test_support::CarriedSurface&,
                                                                 const tolvane::test_support::HuntPlacement&)>;

// `columns` × `rows` quads of `step` about `centre` of the sheet's parameters.
Drawing grid(Eigen::Vector2d centre, Eigen::Vector2d step, int columns, int rows);

// Triangles round `centre` of the sheet's parameters, `spokes` of `radius`.
Drawing fan(Eigen::Vector2d centre, double radius, int spokes);

// `columns` quads round the axis from the second parameter `from`, `rows` of them `height` high.
Drawing band(int columns, double from, double height, int rows);

// A sheet and how a hunt draws it, at which place, and which way round.
struct DrawnCase {
    std::string name;
    std::function<tolvane::test_support::CarriedSurface()> sheet;
    Drawing drawing;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const DrawnCase& c, std::ostream* os);

// The case drawn at its place (turned as the generator of `seed` draws, far out along `out`) and
// made on its sheet as expectMadeOnTheDrawnSheet judges it, with the generator of `seed` + 1.
void expectDrawnCaseMadeOnItsSheet(const DrawnCase& c, std::uint64_t seed, const Eigen::Vector3d& out);

} // namespace tolvane_test
