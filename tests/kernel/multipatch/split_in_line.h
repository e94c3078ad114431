#pragma once

// Faces whose sides run on in line through further nodes, carried onto closed-form sheets: the
// sheet with where such a face lies in its parameters, and how a split face is judged against
// its whole face, whose curves it shares.

#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt32.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <cstdint>
#include <cstddef>
#include <functional>
#include <vector>

namespace tolvane_test {

// A sheet and where a face drawn about the origin of (s, t) lies in its parameters.
struct SplitSheet {
    std::function<tolvane::test_support::CarriedSurface()> surface;
    std::function<Eigen::Vector2d(const Eigen::Vector2d&)> map;
};

// What ringOrLoneFace draws, as a case gives it.
struct RingOrLone {
    bool ring;  // a ring of `count` quads round a hole, or one face of `count` corners
    int count;
    // A lone face's sides' splits, side k from corner k (whole past the list); a ring's inner and
    // outer rims' (every curve of that rim split alike).
    std::vector<std::vector<double>> splits;
    double bend = 0.0;  // at the split nodes (see SplitSide)
};

// `count` quads round a hole of (angle, radius), their inner rim at radius 0.5 and their outer at
// 1, or one face of `count` corners about the origin; every corner moved at random. A lone face's
// side k is split at splits(k) and bent by `bend` at its nodes (left in line where `alternate` and
// k is even); a ring's inner and outer rims at splits(0) and splits(1), bent by −bend and bend.
// Its map is the caller's.
tolvane::test_support::SplitFaces ringOrLoneFace(tolvane::test_support::HardInputRandom& random, bool ring, int count,
                                                 const std::function<std::vector<double>(std::size_t)>& splits,
                                                 double bend, bool alternate);

// The height sheet of `form`, (s, t) scaled by `size` into its (x, y).
SplitSheet heightSheet(tolvane::test_support::QuarticSheet form, double size);

// No patch's map from its square jumps by more than this share of the network's unit.
inline constexpr double kWholeMap = 1e-9;

// Made from `seed` as `drawing` says, its seams' jets extrapolated, measured over grid × grid
// cells of each patch and printed.
HuntMade makeSplitFaces(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, int grid,
                        const tolvane::test_support::HuntDrawing& drawing);

// Where made, each patch's map runs on from its square without a jump (drawn again as made).
void expectWholeWhereMade(const tolvane::test_support::HuntNetwork& network, const HuntMade& m, std::uint64_t seed,
                          const tolvane::test_support::HuntDrawing& drawing);

// Made from `seed` as `drawing` says and measured over 8 × 8 cells of each patch: with its own
// faces on the sheet within 1e-3 of the size and 2e-2 rad of its normal, its seams closed, and
// each patch whole.
void expectSplitFacesOnTheSheet(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                const tolvane::test_support::HuntDrawing& drawing);

// Split in line, a face's curves are its whole face's: where the whole face is made, so is the
// split one.
void expectMadeWhereWholeIs(const HuntMade& split, const HuntMade& whole);

// On a sheet no quadric follows the face is one surface of many through its curves, so the split
// face is judged by its whole face: both made, no cell turned, each patch whole, and no further
// off the sheet than the whole face but by 5e-3 rad and 1e-3 of the size.
void expectMadeAsWhole(const tolvane::test_support::HuntNetwork& network, const HuntMade& split, const HuntMade& whole,
                       std::uint64_t seed, const tolvane::test_support::HuntDrawing& drawing);

} // namespace tolvane_test
