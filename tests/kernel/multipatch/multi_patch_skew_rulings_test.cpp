// Lone faces of the rulings of hyperbolic paraboloids z = p x + q y + k (x + a y)(x − b y), drawn
// at random: quads of four rulings and triangles of two and the parabola across them, their
// rulings at any angle in the plan, off the saddle's centre, turned, at 1e-4 to 1e5, far out or
// not, drawn either way. Their sides lie on every quadric of a pencil, which the ribbons estimated
// from their corners need not pick; each face is judged by the closed form over every cell and
// along its sides: on it, or refused naming the figure it misses, never made off it as sound.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt50.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;

const std::vector<Eigen::Vector2d> kQuad = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
const std::vector<Eigen::Vector2d> kTriangle = {{-1.0, -1.0}, {1.0, -1.0}, {-1.0, 1.0}};

// The least sum a + b for the two families of rulings to stand apart in the plan (about 17°
// where a = b = 1, less where they lean the same way).
constexpr double kLeastApart = 0.3;

struct DrawnFace {
    HuntNetwork network;
    HuntDrawing drawing;
};

DrawnFace drawnFace(std::uint64_t seed)
{
    HardInputRandom random(seed);
    const double sign = random.chance(0.5) ? -1.0 : 1.0;
    const double k = sign * random.logUniform(0.2, 1.5);
    const double a = random.uniform(-2.0, 2.0);
    double b = random.uniform(-2.0, 2.0);
    if (std::abs(a + b) < kLeastApart)
        b = (a + b < 0.0 ? -kLeastApart : kLeastApart) - a;
    const double p = random.uniform(-1.0, 1.0);
    const double q = random.uniform(-1.0, 1.0);
    const double centre_y = random.uniform(-1.0, 1.0);
    const Eigen::Vector2d centre(random.uniform(-1.0, 1.0), centre_y);
    const double across = random.uniform(0.3, 1.2);
    const auto sheet = tolvane::test_support::skewRulingsSheet(k, a, b, p, q, centre, across);
    const double scale = random.logUniform(1e-4, 1e5);
    const bool far = random.chance(0.5);
    const std::vector<Eigen::Vector2d>& outline = random.chance(0.4) ? kTriangle : kQuad;
    DrawnFace face;
    face.drawing.other_way = random.chance(0.5);
    face.network =
        tolvane::test_support::laidFace(outline, sheet, tolvane_test::turnedHuntPlacement(seed, {0.6, -0.2, 0.7}, scale, far));
    return face;
}

class MultiPatchSkewRulings : public tolvane_test::RegistryTest, public testing::WithParamInterface<std::uint64_t> {};

TEST_P(MultiPatchSkewRulings, LoneFacesAreMadeOnTheSaddleOrRefused)
{
    const DrawnFace face = drawnFace(GetParam());
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + (face.drawing.other_way ? " the other way: " : ": ") +
                 face.network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(face.network, 650000 + GetParam(), 12, face.drawing,
                                                                   tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(face.network, m, true);
    tolvane_test::expectOnTheSheetOrRefused("skew rulings", face.network, m);
}

INSTANTIATE_TEST_SUITE_P(Drawn, MultiPatchSkewRulings, testing::Range<std::uint64_t>(0, 32));

} // namespace
