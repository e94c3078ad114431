#pragma once

// A lone face of a few corners drawn at random round an ellipse of its sheet's plane, its sides
// split at the case's nodes, carried onto the sheet and placed: shared by the hunts that draw such
// faces, each with its own ellipse and way out.

#include "multipatch/hunt_made.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt32.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane_test {

// A lone face of `corners` corners on `sheet`, side k split at splits[k] from corner k (whole
// past the list) and bent at the split nodes by about `bend` rad (away from the face; toward it
// below 0), made as `drawing` says at `scale`, far out or not, drawn with the generator of
// `seed`: by default the hunt's own.
template <std::uint64_t hunt_seed>
struct LoneFaceCase {
    const char* name;
    SplitSheet sheet;
    int corners;
    std::vector<std::vector<double>> splits;
    double bend = 0.0;
    tolvane::test_support::HuntDrawing drawing = {};
    double scale = 1.0;
    bool far = false;
    std::uint64_t seed = hunt_seed;
};

template <std::uint64_t hunt_seed>
void PrintTo(const LoneFaceCase<hunt_seed>& c, std::ostream* out)
{
    *out << c.name;
}

// Where the corners are drawn: the first about `first_angle` rad round, each at 0.85 to 1.05 of
// the unit ellipse's radius, whose height is `squash` of its width; far out, moved along `out`.
struct LoneFaceDrawing {
    double first_angle;
    double squash;
    Eigen::Vector3d out;
};

// The face of a case (name, sheet, corners, splits from corner k, bend at the split nodes, seed,
// scale, far) with its sides split as it says, or (where not `split`) whole, the corners drawn
// with the generator of its seed.
template <class Case>
tolvane::test_support::HuntNetwork loneSplitFace(const Case& c, bool split, const LoneFaceDrawing& drawing)
{
    tolvane::test_support::HardInputRandom random(c.seed);
    tolvane::test_support::SplitFaces f;
    f.name = std::string(c.name) + (split ? "" : "Whole");
    f.map = c.sheet.map;
    const double step = 2 * std::numbers::pi / c.corners;
    for (int k = 0; k < c.corners; ++k) {
        const double angle = drawing.first_angle + k * step + random.uniform(-0.1, 0.1) * step;
        const double radius = random.uniform(0.85, 1.05);
        f.corners.emplace_back(radius * std::cos(angle), drawing.squash * radius * std::sin(angle));
    }
    for (int k = 0; k < c.corners; ++k) {
        const auto at = static_cast<std::size_t>(k);
        const bool listed = split && at < c.splits.size();
        f.sides.push_back({k, (k + 1) % c.corners, listed ? c.splits[at] : std::vector<double>{}, listed ? c.bend : 0.0});
    }
    return tolvane::test_support::carriedSplitFaces(c.sheet.surface(), f,
                                                    turnedHuntPlacement(c.seed, drawing.out, c.scale, c.far));
}

} // namespace tolvane_test
