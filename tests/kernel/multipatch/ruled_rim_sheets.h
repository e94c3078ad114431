#pragma once

// Ruled sheets between two rims near circles, with their closed forms or their own parameters as
// truth: hyperboloids whose rims are ellipses, and sheets whose lines join rims that are not the
// lines a sheet of revolution gives.

#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <string>

namespace tolvane_test {

// Over (θ, s): the ruling from (cos θ, b sin θ, −1) to (cos(θ + φ), b sin(θ + φ), 1) at s, on
// x² + (y / b)² = cos²(φ/2) + sin²(φ/2) z²: its rims s = 0 and 1 are ellipses of 1 : b.
tolvane::test_support::CarriedSurface squashedHyperboloid(double twist, double b);

// Over (θ, s): lines from (cos θ, b sin θ, −1) to r (cos ψ, b sin ψ, 1), ψ = θ + φ + w sin 2θ
// (φ the twist in degrees): the far rim's phase runs unevenly round where w is not 0, so the
// lines are not those joining the rims' circles at an even speed. Judged by its nearest point.
tolvane::test_support::CarriedSurface unevenlyJoined(double twist_degrees, double b, double radius, double wobble);

// A band `columns` quads round the sheet, s from 0 to 1 in `rows`, every curve interpolated at
// `degree` + 1 evenly spaced parameters, placed at `place` as the generator of `seed` turns it.
tolvane::test_support::HuntNetwork drawnRimBand(const tolvane::test_support::CarriedSurface& sheet, int columns,
                                                int rows, int degree, GridPlace place, std::uint64_t seed);

// The farthest any curve of `network` is drawn off its sheet, in units of its size.
double drawnOff(const tolvane::test_support::HuntNetwork& network);

// Made with the generator of `seed` (drawn the other way round where `other_way`), measured over
// 10 × 10 cells of every patch with its seams' jets extrapolated, and printed.
HuntMade madeAndPrinted(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way);
// As above, drawn as `drawing` says.
HuntMade madeAndPrinted(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                        const tolvane::test_support::HuntDrawing& drawing);

// Where the curves lie within 1e-6 of the size on the sheet, which passes every one G2, nothing
// short of being made on it is right: made as madeAndPrinted says, within 1e-3 of the size and
// 1e-2 rad of its normal over every cell (past the rounding far out).
void expectMadeOnTheDrawnSheet(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way);
// As above, drawn as `drawing` says.
void expectMadeOnTheDrawnSheet(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                               const tolvane::test_support::HuntDrawing& drawing);

// A sheet known by its parameters alone, round in the first (period 2π), over s in [−0.5, 1.5]:
// judged by the distance to its nearest point, found from the nearest of a grid of its points by
// Gauss–Newton steps, and by its normal there.
tolvane::test_support::CarriedSurface parametricSheet(std::string name,
                                                      std::function<Eigen::Vector3d(const Eigen::Vector2d&)> point);

} // namespace tolvane_test
